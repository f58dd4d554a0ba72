// Lines, box outlines, filled boxes and circles in one colour.
#pragma once

#include "image.h"

void drawLine(Image& target, float x1, float y1, float x2, float y2, uint32_t color);
void drawBox(Image& target, float x1, float y1, float x2, float y2, uint32_t color);
void fillBox(Image& target, float x1, float y1, float x2, float y2, uint32_t color);
void drawCircle(Image& target, float cx, float cy, float radius, uint32_t color);
void fillCircle(Image& target, float cx, float cy, float radius, uint32_t color);

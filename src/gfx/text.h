// Text in the game's 8 x 8 font.
#pragma once

#include "image.h"

#include <string_view>

// Text in the 8 x 8 font: only the glyphs' own pixels are drawn.
void drawText(Image& target, float x, float y, std::string_view text, uint32_t color);

// Damage marks: scorches left where missiles strike obstacles, fading over
// 120 frames.
#pragma once

#include "world/sprite.h"

namespace DamageMarks {

extern Sprite sprite;

void loadGraphics();
void freeGraphics();
void reset();
void spawn(int x, int y);
void update();
void draw();

} // namespace DamageMarks

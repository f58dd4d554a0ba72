// Aliens: gunners that bounce up and down at a fixed x, fire at the ship every
// 12th frame once on the screen, and leave a gem where they end.
#pragma once

#include "world/sprite.h"

namespace Aliens {

extern Sprite alienSprite;

void loadGraphics();
void freeGraphics();
void reset();
void spawn(int x, int y);
void update();
void draw();

} // namespace Aliens

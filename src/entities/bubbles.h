// Bubbles: drift left from their makers, bounce off the playfield's edges,
// stick to obstacles and hurt the ship.
#pragma once

#include "world/sprite.h"

namespace Bubbles {

extern Sprite bubbleSprite;

void loadGraphics();
void freeGraphics();
void reset();
void spawn(int x, int y);
void update();
void draw();

} // namespace Bubbles

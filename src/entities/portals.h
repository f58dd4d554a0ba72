// Portals: the exits of a level. When no portal, boss or obstacle is left, a
// fallback portal appears ahead of the screen.
#pragma once

#include "world/sprite.h"

namespace Portals {

extern Sprite portalSprite;

void loadGraphics();
void freeGraphics();
void reset();
void spawn(int x, int y);
void update();
void draw();

} // namespace Portals

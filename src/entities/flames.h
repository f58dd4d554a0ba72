// Flames: fixed patches of fire that burn the ship's fuel.
#pragma once

#include "world/sprite.h"

namespace Flames {

extern Sprite flameSprite;

void loadGraphics();
void freeGraphics();
void reset();
void spawn(int x, int y);
void update();
void draw();

} // namespace Flames

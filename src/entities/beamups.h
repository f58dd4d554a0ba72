// Beam-ups: tall fields that lift the ship.
#pragma once

#include "world/sprite.h"

namespace Beamups {

extern Sprite beamupSprite;

void loadGraphics();
void freeGraphics();
void reset();
void spawn(int x, int y);
void update();
void draw();

} // namespace Beamups

// Bombs: mines that sit still until something sets them off, then turn into
// an explosion at their next update.
#pragma once

#include "world/world.h"

namespace Bombs {

void spawn(int x, int y);
void update();
void draw();
// Sets a bomb off, with a burst at its centre.
void trigger(Bomb& bomb);

} // namespace Bombs

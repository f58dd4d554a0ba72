// Missiles: points that fly straight at a constant speed and hit whatever
// lies under them, whoever fired them.
#pragma once

namespace Missiles {

// Ignored when the pool is full or speed is 0.
void spawn(int x, int y, double speed);
void update();
void draw();

} // namespace Missiles

// The ship: flies right on its own, falls, thrusts on fuel, fires, and takes
// at most one hit per 100 frames.
#pragma once

namespace Player {

// Puts the ship back at the level start with full stores.
void reset();
void update();
void draw();

} // namespace Player

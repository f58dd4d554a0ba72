// Beam-ups: tall fields that lift the ship.
#pragma once

namespace Beamups {

void spawn(int x, int y);
void update();
void draw();

} // namespace Beamups

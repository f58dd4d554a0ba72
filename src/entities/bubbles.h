// Bubbles: drift left from their makers, bounce off the playfield's edges,
// stick to obstacles and hurt the ship.
#pragma once

namespace Bubbles {

void spawn(int x, int y);
void update();
void draw();

} // namespace Bubbles

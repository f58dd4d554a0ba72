// Portals: the exits of a level. When no portal, boss or obstacle is left, a
// fallback portal appears ahead of the screen.
#pragma once

namespace Portals {

void spawn(int x, int y);
void update();
void draw();

} // namespace Portals

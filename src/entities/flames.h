// Flames: fixed patches of fire that burn the ship's fuel.
#pragma once

namespace Flames {

void spawn(int x, int y);
void update();
void draw();

} // namespace Flames

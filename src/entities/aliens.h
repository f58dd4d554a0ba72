// Aliens: gunners that bounce up and down at a fixed x, fire at the ship every
// 12th frame once on the screen, and leave a gem where they end.
#pragma once

namespace Aliens {

void spawn(int x, int y);
void update();
void draw();

} // namespace Aliens

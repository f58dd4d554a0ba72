// Explosions: 320 x 320 fire balls that live 80 frames, fade in, and destroy,
// set off, pop, knock loose and hurt whatever they touch.
#pragma once

namespace Explosions {

void spawn(int x, int y);
void update();
void draw();

} // namespace Explosions

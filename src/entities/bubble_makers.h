// Bubble makers: fixed vents that release a bubble every 32nd frame.
#pragma once

namespace BubbleMakers {

void spawn(int x, int y);
void update();
void draw();

} // namespace BubbleMakers

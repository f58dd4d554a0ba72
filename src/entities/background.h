// The background: one picture blended over the previous frame, drawn twice
// side by side and scrolled by real time.
#pragma once

namespace Background {

// Where the first copy starts on the screen, and the clock at the last draw (0
// before the first). Both live for the whole run: levels, pauses and menus do
// not reset them.
struct Scroll {
    double x;
    double lastTime;
};

extern Scroll scroll;

void draw();

} // namespace Background

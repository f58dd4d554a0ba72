// Bursts: rings of dots that grow from a hit for 100 frames.
#pragma once

namespace Bursts {

// Plays the hit sound when the burst is made.
void spawn(int x, int y);
void update();
void draw();

// The directions of a burst's 25 dots, 15 degrees apart from 0 to 360, the
// last on top of the first: (cos a, sin a) for a stepped by adding
// 0.2617993877991494 from 0 while it stays within 6.283185307179586.
struct Direction {
    double cos, sin;
};
constexpr int dotCount = 25;
extern const Direction directions[dotCount];

} // namespace Bursts

// Splits: the level cut every 2000 pixels of its distance and at its portal,
// and a run's time at each of them, to hold against another run's.
#pragma once

#include <string_view>

namespace Splits {

constexpr double every = 2000;
// A level's splits of distance beyond so many are not timed (the longest
// shipped level has 9).
constexpr int capacity = 48;

// A run's time at each split it passed, in seconds from the start of the
// level's first frame: 25 ms a frame, and within its frame where the ship
// crossed the split.
struct Times {
    int count = 0;            // the splits of distance passed
    double at[capacity] = {}; // at[k]: the time at 2000 * (k + 1) pixels
    double portal = -1;       // the time the level was completed; -1 before
};

// After a frame's updates (frame from 1): the ship's x before and after them,
// and whether they completed the level.
void follow(Times& times, int frame, double before, double after, bool completed);

// The time at the end of so many frames of the level.
double seconds(int frames);

// Room for a time as text: level play allocates nothing.
using Text = char[24];
// "1:04.37": minutes, seconds and hundredths.
std::string_view clock(Text& text, double seconds);
// "-0.42" ahead, "+1.10" behind, "0.00" within half a hundredth.
std::string_view difference(Text& text, double seconds);

} // namespace Splits

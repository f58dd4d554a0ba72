// The ship: flies right on its own, falls, thrusts on fuel, fires, and takes
// at most one hit per 100 frames.
#pragma once

#include "world/world.h"

#include <array>

namespace Player {

// The frames after a counted hit in which no other counts; the grace counter
// (world.graceFrames) runs up to it and stays there.
constexpr int graceTime = 100;

// A bar of the status display: its picture, its left edge, how many pixels of
// it hang down from the top of the screen, and the value it shows (only a
// positive value shows a bar).
struct StatusBar {
    Pic::Id picture;
    int x, length, value;
};

// The four bars as the ship's stores stand, left to right: fuel, health,
// missiles and gems.
std::array<StatusBar, 4> statusBars();

// Puts the ship back at the level start with full stores.
void reset();
void update();
void draw();

} // namespace Player

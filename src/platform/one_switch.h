// One-switch play in the menus and screens: while it is on, the highlight
// moves on by itself every second, round and round, and a press of the switch
// (the key or pad button bound to Climb) chooses the highlighted item. Every
// other key still does what it does. In play the switch is Climb itself, and
// level play fires on its own (flow/play_keys.h).
#pragma once

namespace OneSwitch {

// The player's setting; off unless switched on in the options.
extern bool on;
constexpr double scanSeconds = 1.0;

// A highlight that moves on by itself while one-switch play is on.
struct Scan {
    double movedAt; // the clock's reading when it last moved
    // Forgets a press from before the screen opened.
    static Scan start();
    // The item after highlighted (0 to count - 1, the last followed by the
    // first) once a second has passed since it last moved; else highlighted.
    int next(int highlighted, int count);
};

// Whether the switch was pressed since the last ask; never while it is off.
bool pressed();
// Forgets a press from before a screen opened.
void forgetPress();

} // namespace OneSwitch

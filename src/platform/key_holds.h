// The keyboard's held keys by PC scan code, as a backend keeps them from its
// key events: a tap that comes and goes between two asks still counts once.
#pragma once

#include "keys.h"

struct KeyHolds {
    bool down[Scan::count] = {};
    bool pressedSinceAsked[Scan::count] = {};

    void press(int scanCode) { down[scanCode] = pressedSinceAsked[scanCode] = true; }
    void release(int scanCode) { down[scanCode] = false; }
    // Keys let go while the window or page was away are never seen let go.
    void releaseAll() {
        for (bool& d : down) d = false;
    }
    // Whether the key is down or was pressed since the last ask; scan code in range.
    bool ask(int scanCode) {
        bool held = down[scanCode] || pressedSinceAsked[scanCode];
        pressedSinceAsked[scanCode] = false;
        return held;
    }
};

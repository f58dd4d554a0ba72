// The mouse as the game sees it: over the screen, in the screen's pixels (the
// backends undo the window's scaling). Presses, releases and the wheel's turns wait in a buffer of
// their own, each with the pointer's place and the modifiers of its moment.
#pragma once

namespace Platform {

enum class MouseButton { left, right, middle };
constexpr int mouseButtonCount = 3;
struct MouseEvent {
    enum Kind { none, press, release, wheel };
    Kind kind = none;
    MouseButton button = MouseButton::left;
    int x = 0, y = 0;
    int notches = 0; // the wheel turned away from the player, positive
    unsigned modifiers = 0;
};
struct Mouse {
    bool over = false; // the pointer is over the screen's picture
    int x = 0, y = 0;  // where it was last over it
    bool held[mouseButtonCount] = {};
    long moves = 0; // counts every move, so that a reader can tell one came
};

} // namespace Platform

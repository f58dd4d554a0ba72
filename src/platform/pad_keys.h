// A game pad as keys: the D-pad and the left stick act as the arrow keys, the
// south button (A) as Space, the east button (B) and Start as Escape. This is
// the pad's own part: its controls, what each usually stands for, and the
// stick's dead zone. The input layer (input.h) keeps the pads' controls and
// applies the play keys' bindings to them.
#pragma once

#include "keys.h"
#include "pad_buttons.h"

namespace PadKeys {

// A push beyond pressAt counts; it lets go only below releaseAt, so a stick
// resting near the threshold does not chatter, and one push gives one key.
constexpr int pressAt = 16000;
constexpr int releaseAt = 8000;

// Each of the pad's controls separately: its buttons, numbered as Button, then
// the stick's four directions. The D-pad and the stick may hold the same key,
// and letting go of one leaves it held by the other.
enum Control { stickUp = buttonCount, stickDown, stickLeft, stickRight, controlCount };

struct Pad {
    bool on[controlCount] = {};
    // A press that came and went since the game last asked still counts once.
    bool pressedSinceAsked[controlCount] = {};
};

// The key a control stands for out of play (0 for west, north, the shoulders
// and Back, which stand for a key only when bound), and what its press types.
int usualScanCode(int control);
KeyText usualText(int control);
// What a button that stands for no key types out of play: 255, then 128 and
// the button's number (KeyBindings::padControl), which no key's code is.
KeyText buttonText(Button button);
// The button a control is, the stick's directions counting as the D-pad's.
Button buttonOf(int control);

// Turns a control on or off; true when it has just gone on (a press).
bool set(Pad& pad, int control, bool on);
// Where an axis of the stick at this value leaves its two directions: on or
// off, with the gap between pressing and letting go.
struct StickDirections {
    int less, more; // the controls: up and down, or left and right
    bool lessOn, moreOn;
};
StickDirections stickAt(const Pad& pad, Axis axis, int value);
// The pad is gone: everything it held is let go.
void releaseAll(Pad& pad);

} // namespace PadKeys

// A game pad as keys: the D-pad and the left stick act as the arrow keys, the
// south button (A) as Space, the east button (B) and Start as Escape. Held state
// goes by the same PC scan codes as the keyboard's, and every press puts the
// key's text into the key buffer. During play the play keys follow their pad
// bindings (key_bindings.h): the stick counts as the D-pad, and Start always
// pauses. Both backends feed their pad events through here, so a scripted pad
// in the tests behaves as a real one does.
#pragma once

#include "key_queue.h"
#include "keys.h"

namespace PadKeys {

// The pad's buttons the game listens to; the last five only when bound to a play key.
enum class Button {
    up,
    down,
    left,
    right,
    south,
    east,
    start,
    west,
    north,
    leftShoulder,
    rightShoulder,
    back
};
constexpr int buttonCount = 12;
// The left stick: x grows to the right, y downwards; both from -32768 to 32767.
enum class Axis { leftX, leftY };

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

void button(Pad& pad, Button which, bool down, KeyQueue& buffer);
void axis(Pad& pad, Axis which, int value, KeyQueue& buffer);
// The pad is gone: everything it held is let go.
void releaseAll(Pad& pad);

// Whether a control holding this key is on, or was pressed since the last ask.
bool held(Pad& pad, int scanCode);
// The button a control is, the stick's directions counting as the D-pad's.
Button buttonOf(int control);

} // namespace PadKeys

// A game pad as keys.
#include "pad_keys.h"

namespace PadKeys {

namespace {

struct ControlKey {
    int scanCode;
    KeyText text;
};

const ControlKey controlKeys[controlCount] = {
    {Scan::up, KeyText::extended(Scan::up)},
    {Scan::down, KeyText::extended(Scan::down)},
    {Scan::left, KeyText::extended(Scan::left)},
    {Scan::right, KeyText::extended(Scan::right)},
    {Scan::up, KeyText::extended(Scan::up)},
    {Scan::down, KeyText::extended(Scan::down)},
    {Scan::left, KeyText::extended(Scan::left)},
    {Scan::right, KeyText::extended(Scan::right)},
    {Scan::space, KeyText::character(' ')},
    {Scan::escape, KeyText::character(KeyCode::escape)},
    {Scan::escape, KeyText::character(KeyCode::escape)},
};

void set(Pad& pad, int control, bool on, KeyQueue& buffer) {
    if (pad.on[control] == on) return;
    pad.on[control] = on;
    if (!on) return;
    pad.pressedSinceAsked[control] = true;
    buffer.push(controlKeys[control].text);
}

// One direction of the stick, with the gap between pressing and letting go.
bool pushed(bool wasOn, int amount) {
    return amount >= (wasOn ? releaseAt : pressAt);
}

} // namespace

void button(Pad& pad, Button which, bool down, KeyQueue& buffer) {
    static constexpr Control controls[] = {padUp, padDown, padLeft, padRight, south, east, start};
    set(pad, controls[static_cast<int>(which)], down, buffer);
}

void axis(Pad& pad, Axis which, int value, KeyQueue& buffer) {
    bool x = which == Axis::leftX;
    int less = x ? stickLeft : stickUp;
    int more = x ? stickRight : stickDown;
    bool lessOn = pushed(pad.on[less], -value);
    bool moreOn = pushed(pad.on[more], value);
    set(pad, less, lessOn, buffer);
    set(pad, more, moreOn, buffer);
}

void releaseAll(Pad& pad) {
    for (int c = 0; c < controlCount; c++) pad.on[c] = pad.pressedSinceAsked[c] = false;
}

bool held(Pad& pad, int scanCode) {
    bool result = false;
    for (int c = 0; c < controlCount; c++) {
        if (controlKeys[c].scanCode != scanCode) continue;
        result = result || pad.on[c] || pad.pressedSinceAsked[c];
        pad.pressedSinceAsked[c] = false;
    }
    return result;
}

} // namespace PadKeys

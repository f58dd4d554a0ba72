// A game pad as keys.
#include "pad_keys.h"

namespace PadKeys {

namespace {

// Keeps track of which pad controls are on and looks up the key each one stands for. stickAt only
// reads the pad; a direction changes once its result goes through set. Control numbers index the
// arrays directly, so they must lie from 0 to controlCount - 1.
struct ControlKey {
    int scanCode;
    KeyText text;
};

// A row's position is its control number, so the rows must follow Button and then Control.
const ControlKey controlKeys[controlCount] = {
    {Scan::up, KeyText::extended(Scan::up)},
    {Scan::down, KeyText::extended(Scan::down)},
    {Scan::left, KeyText::extended(Scan::left)},
    {Scan::right, KeyText::extended(Scan::right)},
    {Scan::space, KeyText::character(' ')},
    {Scan::escape, KeyText::character(KeyCode::escape)},
    {Scan::escape, KeyText::character(KeyCode::escape)},
    {0, {}}, // west, north, the shoulders and Back
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {Scan::up, KeyText::extended(Scan::up)},
    {Scan::down, KeyText::extended(Scan::down)},
    {Scan::left, KeyText::extended(Scan::left)},
    {Scan::right, KeyText::extended(Scan::right)},
};

// One direction of the stick, with the gap between pressing and letting go.
bool pushed(bool wasOn, int amount) {
    // At 12000 a direction already on stays on, but one that is off stays off.
    return amount >= (wasOn ? releaseAt : pressAt);
}

} // namespace

int usualScanCode(int control) {
    return controlKeys[control].scanCode;
}

KeyText usualText(int control) {
    return controlKeys[control].text;
}

KeyText buttonText(Button button) {
    return KeyText::extended(Scan::count + static_cast<int>(button));
}

Button buttonOf(int control) {
    // Both enums run up, down, left, right, so stickLeft, 14, becomes 14 - 12 = 2, Button::left.
    return static_cast<Button>(control >= stickUp ? control - stickUp : control);
}

bool set(Pad& pad, int control, bool on) {
    if (pad.on[control] == on) return false;
    pad.on[control] = on;
    // Letting go leaves this mark standing, so a short tap is not lost.
    if (on) pad.pressedSinceAsked[control] = true;
    return on;
}

StickDirections stickAt(const Pad& pad, Axis axis, int value) {
    bool x = axis == Axis::leftX;
    int less = x ? stickLeft : stickUp;
    int more = x ? stickRight : stickDown;
    // Negating the value makes a push up or left positive, so one threshold test serves both
    // directions.
    return {less, more, pushed(pad.on[less], -value), pushed(pad.on[more], value)};
}

void releaseAll(Pad& pad) {
    for (int c = 0; c < controlCount; c++) pad.on[c] = pad.pressedSinceAsked[c] = false;
}

} // namespace PadKeys

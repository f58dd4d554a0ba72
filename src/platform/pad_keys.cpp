// A game pad as keys.
#include "pad_keys.h"

#include "key_bindings.h"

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
    {Scan::space, KeyText::character(' ')},
    {Scan::escape, KeyText::character(KeyCode::escape)},
    {Scan::escape, KeyText::character(KeyCode::escape)},
    {0, {}}, // west, north, the shoulders and Back hold keys only when bound
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {Scan::up, KeyText::extended(Scan::up)},
    {Scan::down, KeyText::extended(Scan::down)},
    {Scan::left, KeyText::extended(Scan::left)},
    {Scan::right, KeyText::extended(Scan::right)},
};

constexpr int start = static_cast<int>(Button::start);

KeyText pressText(int control) {
    KeyText usual = controlKeys[control].text;
    if (control == start) return usual;
    int button = static_cast<int>(buttonOf(control));
    return KeyBindings::typed(KeyBindings::inUse().of[KeyBindings::pause].padButton == button,
                              usual);
}

void set(Pad& pad, int control, bool on, KeyQueue& buffer) {
    if (pad.on[control] == on) return;
    pad.on[control] = on;
    if (!on) return;
    pad.pressedSinceAsked[control] = true;
    KeyBindings::notePress(KeyBindings::padControl(static_cast<int>(buttonOf(control))));
    KeyText text = pressText(control);
    if (!text.empty()) buffer.push(text);
}

// Whether a control stands for this scan code now: during play a play key's
// code goes with the button bound to it (Start always pauses).
bool standsFor(int control, int scanCode) {
    int action = KeyBindings::actionReading(scanCode);
    if (action < 0 || control == start) return controlKeys[control].scanCode == scanCode;
    int button = KeyBindings::inUse().of[action].padButton;
    return button != KeyBindings::noButton && static_cast<int>(buttonOf(control)) == button;
}

// One direction of the stick, with the gap between pressing and letting go.
bool pushed(bool wasOn, int amount) {
    return amount >= (wasOn ? releaseAt : pressAt);
}

} // namespace

void button(Pad& pad, Button which, bool down, KeyQueue& buffer) {
    set(pad, static_cast<int>(which), down, buffer);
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
        if (!standsFor(c, scanCode)) continue;
        result = result || pad.on[c] || pad.pressedSinceAsked[c];
        pad.pressedSinceAsked[c] = false;
    }
    return result;
}

Button buttonOf(int control) {
    return static_cast<Button>(control >= stickUp ? control - stickUp : control);
}

} // namespace PadKeys

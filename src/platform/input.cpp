// The input layer.
#include "input.h"

#include "key_bindings.h"
#include "key_queue.h"
#include "pad_keys.h"
#include "platform.h"

namespace {

struct State {
    bool down[Scan::count] = {};
    // A tap can come and go between two asks; it still counts once as held.
    bool pressedSinceAsked[Scan::count] = {};
    PadKeys::Pad pads[Input::padCapacity];
    // The touch controls, by play key action, as the pads' controls are kept.
    bool touched[KeyBindings::actionCount] = {};
    bool touchedSinceAsked[KeyBindings::actionCount] = {};
    KeyQueue buffer;
    unsigned lastModifiers = 0; // of the key taken last
    bool inPlay = false;
    Platform::Mouse mouse;
    // A click can come and go between two looks; each waits here in turn.
    EventQueue<Platform::MouseEvent, 64> clicks;
};

State s;

bool inRange(int scanCode) {
    return scanCode > 0 && scanCode < Scan::count;
}

bool padInRange(int pad) {
    return pad >= 0 && pad < Input::padCapacity;
}

unsigned modifiers() {
    unsigned m = 0;
    if (s.down[Scan::leftShift] || s.down[Scan::rightShift]) m |= Modifier::shift;
    if (s.down[Scan::ctrl]) m |= Modifier::ctrl;
    if (s.down[Scan::alt]) m |= Modifier::alt;
    return m;
}

// Ctrl without Alt (which together are AltGr on some keyboards).
bool ctrlOutOfPlay() {
    return !s.inPlay && (modifiers() & (Modifier::ctrl | Modifier::alt)) == Modifier::ctrl;
}

void push(KeyText key) {
    if (!key.empty()) s.buffer.push({key, modifiers()});
}

// Out of play a key typed with Ctrl is that key: a letter types no letter then.
KeyText withCtrl(int scanCode, KeyText usual) {
    bool printable = usual.empty() || (usual.length == 1 && usual.bytes[0] >= 32);
    bool modifier = scanCode == Scan::ctrl || scanCode == Scan::alt ||
                    scanCode == Scan::leftShift || scanCode == Scan::rightShift;
    if (!ctrlOutOfPlay() || !printable || modifier) return usual;
    return KeyText::extended(scanCode);
}

void pushClick(Platform::MouseEvent::Kind kind, Platform::MouseButton button, int notches) {
    s.clicks.push({kind, button, s.mouse.x, s.mouse.y, notches, modifiers()});
}

void forgetTaps() {
    for (bool& t : s.pressedSinceAsked) t = false;
    for (bool& t : s.touchedSinceAsked) t = false;
    for (PadKeys::Pad& pad : s.pads)
        for (bool& t : pad.pressedSinceAsked) t = false;
}

// Whether a pad's control stands for this scan code now: during play a play
// key's code goes with the button bound to it (Start always pauses).
bool standsFor(int control, int scanCode) {
    int action = KeyBindings::actionReading(scanCode);
    if (action < 0 || control == static_cast<int>(PadKeys::Button::start))
        return PadKeys::usualScanCode(control) == scanCode;
    int button = KeyBindings::inUse().of[action].padButton;
    return button != KeyBindings::noButton &&
           static_cast<int>(PadKeys::buttonOf(control)) == button;
}

// A touch control holds a play key's code during play only.
bool touchHolds(int scanCode) {
    int action = KeyBindings::actionReading(scanCode);
    if (action < 0) return false;
    bool held = s.touched[action] || s.touchedSinceAsked[action];
    s.touchedSinceAsked[action] = false;
    return held;
}

bool padHolds(PadKeys::Pad& pad, int scanCode) {
    bool held = false;
    for (int c = 0; c < PadKeys::controlCount; c++) {
        if (!standsFor(c, scanCode)) continue;
        held = held || pad.on[c] || pad.pressedSinceAsked[c];
        pad.pressedSinceAsked[c] = false;
    }
    return held;
}

// What a pad control's press types: Start always its Escape; out of play a
// button that stands for no key its own code.
KeyText padText(int control) {
    KeyText usual = PadKeys::usualText(control);
    if (control == static_cast<int>(PadKeys::Button::start)) return usual;
    int button = static_cast<int>(PadKeys::buttonOf(control));
    KeyText typed =
        KeyBindings::typed(KeyBindings::inUse().of[KeyBindings::pause].padButton == button, usual);
    if (typed.empty() && usual.empty() && !s.inPlay)
        return PadKeys::buttonText(PadKeys::buttonOf(control));
    return typed;
}

void setControl(PadKeys::Pad& pad, int control, bool on) {
    if (!PadKeys::set(pad, control, on)) return;
    KeyBindings::notePress(KeyBindings::padControl(static_cast<int>(PadKeys::buttonOf(control))));
    push(padText(control));
}

} // namespace

namespace Input {

void keyDown(int scanCode) {
    if (!inRange(scanCode)) return;
    s.down[scanCode] = s.pressedSinceAsked[scanCode] = true;
}

void keyUp(int scanCode) {
    if (inRange(scanCode)) s.down[scanCode] = false;
}

void keyTyped(int scanCode, KeyText usual, bool repeat) {
    if (!inRange(scanCode)) return push(KeyBindings::typedByKey(scanCode, usual));
    if (!repeat) KeyBindings::notePress(scanCode);
    push(KeyBindings::typedByKey(scanCode, withCtrl(scanCode, usual)));
}

void character(unsigned char c) {
    if (c >= 32 && c < 127 && !ctrlOutOfPlay()) push(KeyText::character(c));
}

void mouseMoved(int x, int y) {
    s.mouse.over = true;
    s.mouse.x = x;
    s.mouse.y = y;
    s.mouse.moves++;
}

void mouseGone() {
    s.mouse.over = false;
}

void mouseButton(Platform::MouseButton button, bool down) {
    s.mouse.held[static_cast<int>(button)] = down;
    pushClick(down ? Platform::MouseEvent::press : Platform::MouseEvent::release, button, 0);
}

void mouseWheel(int notches) {
    if (notches != 0) pushClick(Platform::MouseEvent::wheel, Platform::MouseButton::left, notches);
}

void queue(KeyText key) {
    push(key);
}

void touchAction(int action, bool down) {
    if (action < 0 || action >= KeyBindings::actionCount) return;
    bool press = down && !s.touched[action];
    s.touched[action] = down;
    if (!press) return;
    s.touchedSinceAsked[action] = true;
    if (action == KeyBindings::pause) push(KeyText::character(KeyCode::escape));
}

void padButton(int pad, PadKeys::Button button, bool down) {
    if (padInRange(pad)) setControl(s.pads[pad], static_cast<int>(button), down);
}

void padAxis(int pad, PadKeys::Axis axis, int value) {
    if (!padInRange(pad)) return;
    PadKeys::StickDirections d = PadKeys::stickAt(s.pads[pad], axis, value);
    setControl(s.pads[pad], d.less, d.lessOn);
    setControl(s.pads[pad], d.more, d.moreOn);
}

void padGone(int pad) {
    if (padInRange(pad)) PadKeys::releaseAll(s.pads[pad]);
}

void releaseAll() {
    for (bool& d : s.down) d = false;
    for (bool& t : s.touched) t = false;
    for (bool& held : s.mouse.held) held = false;
    for (PadKeys::Pad& pad : s.pads)
        for (bool& on : pad.on) on = false;
}

void focusLost() {
    releaseAll();
    if (s.inPlay) s.buffer.push({KeyText::character(KeyCode::escape)});
}

void reset() {
    s = State{};
    KeyBindings::setInPlay(false);
}

bool inPlay() {
    return s.inPlay;
}

} // namespace Input

namespace Platform {

bool keyHeld(int scanCode) {
    if (!inRange(scanCode)) return false;
    pollInput();
    bool held = false;
    for (PadKeys::Pad& pad : s.pads) held = padHolds(pad, scanCode) || held;
    held = touchHolds(scanCode) || held;
    int key = KeyBindings::physicalKey(scanCode);
    held = s.down[key] || s.pressedSinceAsked[key] || held;
    s.pressedSinceAsked[key] = false;
    return held;
}

bool keyIsDown(int scanCode) {
    if (!inRange(scanCode)) return false;
    pollInput();
    bool down = s.down[scanCode];
    for (const PadKeys::Pad& pad : s.pads)
        for (int c = 0; c < PadKeys::controlCount; c++)
            down = down || (pad.on[c] && PadKeys::usualScanCode(c) == scanCode);
    return down;
}

KeyText nextKey() {
    pollInput();
    TypedKey typed = s.buffer.pop();
    s.lastModifiers = typed.modifiers;
    return typed.key;
}

unsigned keyModifiers() {
    return s.lastModifiers;
}

Mouse mouse() {
    pollInput();
    return s.mouse;
}

MouseEvent nextMouseEvent() {
    pollInput();
    return s.clicks.pop();
}

void setInPlay(bool on) {
    pollInput();
    s.inPlay = on;
    KeyBindings::setInPlay(on);
    forgetTaps();
}

} // namespace Platform

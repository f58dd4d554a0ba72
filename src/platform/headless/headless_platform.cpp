// The headless backend: the same framebuffer without a window, keys and a
// game pad from a script, and a virtual clock that sleeps advance at once.
#include "headless.h"
#include "platform/key_bindings.h"
#include "platform/key_queue.h"
#include "platform/pad_keys.h"
#include "platform/platform.h"

#include <algorithm>
#include <cmath>

namespace {

// What the player does at a moment: a key typed, the pad pressed or moved,
// or the window left for another.
struct TimedInput {
    enum Kind { typed, pressed, padButton, padAxis, focusLoss };
    double at;
    Kind kind;
    KeyText key;
    int control, value;
};

struct TimedHold {
    double from, to;
    int scanCode;
};

constexpr int scriptCapacity = 4096;
// A run that nobody ends: the window closes after a virtual day.
constexpr double lastDay = 24 * 3600.0;

struct State {
    Image screen = makeImage(Platform::screenWidth, Platform::screenHeight, opaqueBlack);
    bool held[Scan::count] = {};
    KeyQueue buffer;
    PadKeys::Pad pad;
    bool pauseOnFocusLoss = false;
    TimedInput inputs[scriptCapacity];
    int inputCount = 0, nextScripted = 0;
    TimedHold holds[scriptCapacity];
    int holdCount = 0;
    double clock = 0, perReading = 0, closeAt = lastDay;
    long presents = 0;
    Platform::Display display;
};

State& state() {
    static State s;
    return s;
}

// A key of the keyboard pressed, as a real window has it: noted for binding,
// and its text in the buffer, an Escape during play when it is bound to pause.
void press(int scanCode, KeyText usual) {
    KeyBindings::notePress(scanCode);
    KeyText text = KeyBindings::typedByKey(scanCode, usual);
    if (!text.empty()) state().buffer.push(text);
}

// The same as a real window gets, through the same pad mapping.
void apply(const TimedInput& input) {
    State& s = state();
    switch (input.kind) {
    case TimedInput::typed:
        s.buffer.push(input.key);
        break;
    case TimedInput::pressed:
        press(input.control, input.key);
        break;
    case TimedInput::padButton:
        PadKeys::button(s.pad, static_cast<PadKeys::Button>(input.control), input.value, s.buffer);
        break;
    case TimedInput::padAxis:
        PadKeys::axis(s.pad, static_cast<PadKeys::Axis>(input.control), input.value, s.buffer);
        break;
    case TimedInput::focusLoss:
        if (s.pauseOnFocusLoss) s.buffer.push(KeyText::character(KeyCode::escape));
        break;
    }
}

// Delivers everything scripted whose time has come.
void deliver() {
    State& s = state();
    while (s.nextScripted < s.inputCount && s.inputs[s.nextScripted].at <= s.clock)
        apply(s.inputs[s.nextScripted++]);
}

void schedule(const TimedInput& input) {
    State& s = state();
    if (s.inputCount == scriptCapacity) return;
    // Kept in time order so that delivery only ever looks at the next one.
    int i = s.inputCount++;
    while (i > s.nextScripted && s.inputs[i - 1].at > input.at) {
        s.inputs[i] = s.inputs[i - 1];
        i--;
    }
    s.inputs[i] = input;
}

bool scriptedHold(int scanCode) {
    State& s = state();
    for (int i = 0; i < s.holdCount; i++) {
        const TimedHold& h = s.holds[i];
        if (h.scanCode == scanCode && h.from <= s.clock && s.clock < h.to) return true;
    }
    return false;
}

} // namespace

namespace Platform {

void setDisplay(const Display& display) {
    state().display = display;
}
Display display() {
    return state().display;
}

bool openWindow() {
    return true;
}
void closeWindow() {}
Image& screen() {
    return state().screen;
}
void lockScreen() {}
void unlockScreen() {
    state().presents++;
}

bool keyHeld(int scanCode) {
    if (scanCode <= 0 || scanCode >= Scan::count) return false;
    deliver();
    bool pad = PadKeys::held(state().pad, scanCode);
    int key = KeyBindings::physicalKey(scanCode);
    return state().held[key] || scriptedHold(key) || pad;
}

KeyText nextKey() {
    deliver();
    return state().buffer.pop();
}

void setPauseOnFocusLoss(bool on) {
    state().pauseOnFocusLoss = on;
}

bool closeRequested() {
    return state().clock >= state().closeAt;
}

double clockSeconds() {
    State& s = state();
    s.clock += s.perReading;
    return s.clock;
}

void sleepMs(int ms) {
    if (ms > 0) Headless::advance(ms / 1000.0);
}

} // namespace Platform

namespace Headless {

void reset() {
    State& s = state();
    std::fill(std::begin(s.held), std::end(s.held), false);
    s.buffer.clear();
    PadKeys::releaseAll(s.pad);
    s.pauseOnFocusLoss = false;
    s.inputCount = s.nextScripted = s.holdCount = 0;
    s.clock = s.perReading = 0;
    s.closeAt = lastDay;
    s.presents = 0;
    s.display = {};
    KeyBindings::use(KeyBindings::defaults());
    KeyBindings::setInPlay(false);
    KeyBindings::takePress();
}

void setHeld(int scanCode, bool held) {
    if (scanCode >= 0 && scanCode < Scan::count) state().held[scanCode] = held;
}

void releaseAll() {
    std::fill(std::begin(state().held), std::end(state().held), false);
}

void pushKey(KeyText key) {
    state().buffer.push(key);
}

void pushKeyAt(double seconds, KeyText key) {
    schedule({seconds, TimedInput::typed, key, 0, 0});
}

void pressKey(int scanCode, KeyText typed) {
    press(scanCode, typed);
}

void pressKeyAt(double seconds, int scanCode, KeyText typed) {
    schedule({seconds, TimedInput::pressed, typed, scanCode, 0});
}

void padButton(PadKeys::Button button, bool down) {
    padButtonAt(state().clock, button, down);
}

void padButtonAt(double seconds, PadKeys::Button button, bool down) {
    schedule({seconds, TimedInput::padButton, {}, static_cast<int>(button), down});
    deliver();
}

void padAxis(PadKeys::Axis axis, int value) {
    padAxisAt(state().clock, axis, value);
}

void padAxisAt(double seconds, PadKeys::Axis axis, int value) {
    schedule({seconds, TimedInput::padAxis, {}, static_cast<int>(axis), value});
    deliver();
}

void loseFocus() {
    loseFocusAt(state().clock);
}

void loseFocusAt(double seconds) {
    schedule({seconds, TimedInput::focusLoss, {}, 0, 0});
    deliver();
}

void holdKeyBetween(double fromSeconds, double toSeconds, int scanCode) {
    State& s = state();
    if (s.holdCount < scriptCapacity) s.holds[s.holdCount++] = {fromSeconds, toSeconds, scanCode};
}

double now() {
    return state().clock;
}

void advance(double seconds) {
    state().clock += seconds;
    deliver();
}

void setTimePerReading(double seconds) {
    state().perReading = seconds;
}
void requestClose() {
    state().closeAt = std::min(state().closeAt, state().clock);
}
void requestCloseAt(double seconds) {
    state().closeAt = seconds;
}
long presentCount() {
    return state().presents;
}

} // namespace Headless

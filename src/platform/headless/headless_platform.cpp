// The headless backend: the same framebuffer without a window, keys and a
// game pad from a script, and a virtual clock that sleeps advance at once.
#include "headless.h"
#include "platform/input.h"
#include "platform/key_bindings.h"
#include "platform/platform.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What the player does at a moment: a key typed, a key pressed as a window
// reports it, a key going down or up, the pad pressed or moved, a touch control
// held or let go, the window left for another, or the mouse moved, pressed or
// turned.
struct TimedInput {
    enum Kind {
        typed,
        pressed,
        keyDown,
        keyUp,
        padButton,
        padAxis,
        touch,
        focusLoss,
        mouseMove,
        mouseButton,
        mouseWheel
    };
    double at;
    Kind kind;
    KeyText key;
    // Their meaning depends on the kind: control holds a scan code, pad button, axis, touch action
    // or mouse button, and value holds down (1 or 0) or the axis position. A mouseMove has x in
    // control and y in value; a mouseWheel has its notches in value.
    int control, value;
};

constexpr int scriptCapacity = 8192;
// A run that nobody ends: the window closes after a virtual day.
constexpr double lastDay = 24 * 3600.0;

struct State {
    Image screen = makeImage(Platform::screenWidth, Platform::screenHeight, opaqueBlack);
    // Slots before nextScripted are delivered; those from there up to inputCount wait in time
    // order. Delivered slots are not used again until reset, so scriptCapacity bounds all the
    // inputs of a run.
    TimedInput inputs[scriptCapacity];
    int inputCount = 0, nextScripted = 0;
    double clock = 0, perReading = 0, closeAt = lastDay;
    long presents = 0;
    bool catchShown = false;
    Image caught;
    Platform::Display display;
    bool tradesFiles = false, asked = false;
    std::vector<Headless::TradedFile> offered;
    Headless::TradedFile chosen;
    bool chosenWaits = false;
};

State& state() {
    static State s;
    return s;
}

// The same as a real window gets, through the same input layer.
void apply(const TimedInput& input) {
    switch (input.kind) {
    case TimedInput::typed:
        Input::queue(input.key);
        break;
    case TimedInput::pressed:
        Input::keyTyped(input.control, input.key);
        break;
    case TimedInput::keyDown:
        Input::keyDown(input.control);
        break;
    case TimedInput::keyUp:
        Input::keyUp(input.control);
        break;
    case TimedInput::padButton:
        Input::padButton(0, static_cast<PadKeys::Button>(input.control), input.value);
        break;
    case TimedInput::padAxis:
        Input::padAxis(0, static_cast<PadKeys::Axis>(input.control), input.value);
        break;
    case TimedInput::touch:
        Input::touchAction(input.control, input.value);
        break;
    case TimedInput::focusLoss:
        Input::focusLost();
        break;
    case TimedInput::mouseMove:
        Input::mouseMoved(input.control, input.value);
        break;
    case TimedInput::mouseButton:
        Input::mouseButton(static_cast<Platform::MouseButton>(input.control), input.value);
        break;
    case TimedInput::mouseWheel:
        Input::mouseWheel(input.value);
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
    // When the script is full the new input is dropped silently, even one meant for now.
    if (s.inputCount == scriptCapacity) return;
    // Kept in time order so that delivery only ever looks at the next one.
    int i = s.inputCount++;
    // With inputs waiting at 1.0, 2.0 and 2.0, one for 1.5 moves both 2.0s up a slot, while
    // another for 2.0 goes behind them. Equal times thus keep the order they were scheduled in,
    // which clickAt's move, press and release rely on. Stopping at nextScripted leaves delivered
    // inputs in place.
    while (i > s.nextScripted && s.inputs[i - 1].at > input.at) {
        s.inputs[i] = s.inputs[i - 1];
        i--;
    }
    s.inputs[i] = input;
}

// Something done now: delivered at once, after what was due before it.
void happenNow(const TimedInput& input) {
    schedule(input);
    deliver();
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
    State& s = state();
    s.presents++;
    // The copy is taken at the first unlock after catchNextShown; the wish is then cleared so that
    // later frames do not overwrite it.
    if (s.catchShown) s.caught = s.screen;
    s.catchShown = false;
}

void pollInput() {
    deliver();
}

void claimBrowserKeys(bool) {}

bool tradesFiles() {
    return state().tradesFiles;
}

void offerFile(const std::string& name, const std::string& bytes) {
    if (state().tradesFiles) state().offered.push_back({name, bytes});
}

void askForFile() {
    state().asked = state().tradesFiles;
}

// Needs both the game's question and the player's file, in either order: a file chosen before
// askForFile waits for it. Taking the file uses up both.
bool takeChosenFile(ChosenFile& file, size_t largest) {
    State& s = state();
    if (!s.asked || !s.chosenWaits) return false;
    file.name = s.chosen.name;
    file.size = s.chosen.bytes.size();
    // A file over the limit is still handed over, with its name and true size but no bytes, so the
    // caller can tell that it was too large.
    file.bytes = file.size <= largest ? s.chosen.bytes : "";
    s.asked = s.chosenWaits = false;
    return true;
}

bool closeRequested() {
    return state().clock >= state().closeAt;
}

// Moves the clock before reading it, so with perReading at 0.01 the first reading after a reset
// gives 0.01. Inputs that fall due this way wait for the next delivery, such as pollInput or a
// sleep.
double clockSeconds() {
    State& s = state();
    s.clock += s.perReading;
    return s.clock;
}

void sleepMs(int ms) {
    if (ms > 0) Headless::advance(ms / 1000.0);
}

void sleepUntil(double clockSeconds) {
    double left = clockSeconds - state().clock;
    if (left > 0) Headless::advance(left);
}

} // namespace Platform

namespace Headless {

// Setting the two counts to 0 is enough to empty the script, and the old chosen file can stay
// because chosenWaits guards it. The screen's pixels are left as they are.
void reset() {
    State& s = state();
    s.inputCount = s.nextScripted = 0;
    s.clock = s.perReading = 0;
    s.closeAt = lastDay;
    s.presents = 0;
    s.catchShown = false;
    s.caught = Image{};
    s.display = {};
    s.tradesFiles = s.asked = s.chosenWaits = false;
    s.offered.clear();
    Input::reset();
    KeyBindings::use(KeyBindings::defaults());
    KeyBindings::takePress();
    resetHttp();
}

void setHeld(int scanCode, bool held) {
    happenNow({state().clock, held ? TimedInput::keyDown : TimedInput::keyUp, {}, scanCode, 0});
}

void releaseAll() {
    // Inputs already due go first; a key down left in the script would otherwise be applied after
    // the release.
    deliver();
    Input::releaseAll();
}

void pushKey(KeyText key) {
    happenNow({state().clock, TimedInput::typed, key, 0, 0});
}

// Only scheduled, even for a time already past: it arrives at the next delivery, whereas
// padButtonAt delivers at once what is due.
void pushKeyAt(double seconds, KeyText key) {
    schedule({seconds, TimedInput::typed, key, 0, 0});
}

void pressKey(int scanCode, KeyText typed) {
    happenNow({state().clock, TimedInput::pressed, typed, scanCode, 0});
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

void touchAt(double seconds, int action, bool down) {
    schedule({seconds, TimedInput::touch, {}, action, down});
    deliver();
}

void loseFocus() {
    loseFocusAt(state().clock);
}

void loseFocusAt(double seconds) {
    schedule({seconds, TimedInput::focusLoss, {}, 0, 0});
    deliver();
}

// A single sleep past both times applies the down and the up in the same delivery, with no frame
// in between; to see the key held, the game has to poll or sleep to a time between them.
void holdKeyBetween(double fromSeconds, double toSeconds, int scanCode) {
    schedule({fromSeconds, TimedInput::keyDown, {}, scanCode, 0});
    schedule({toSeconds, TimedInput::keyUp, {}, scanCode, 0});
    deliver();
}

void mouseMoveAt(double seconds, int x, int y) {
    schedule({seconds, TimedInput::mouseMove, {}, x, y});
    deliver();
}

void mouseButtonAt(double seconds, Platform::MouseButton button, bool down) {
    schedule({seconds, TimedInput::mouseButton, {}, static_cast<int>(button), down});
    deliver();
}

void clickAt(double seconds, int x, int y, Platform::MouseButton button) {
    mouseMoveAt(seconds, x, y);
    mouseButtonAt(seconds, button, true);
    mouseButtonAt(seconds, button, false);
}

void mouseWheelAt(double seconds, int notches) {
    schedule({seconds, TimedInput::mouseWheel, {}, 0, notches});
    deliver();
}

void tradeFiles(bool on) {
    state().tradesFiles = on;
}

const std::vector<TradedFile>& offeredFiles() {
    return state().offered;
}

// A second choice made before the game takes the first replaces it.
void chooseFile(const std::string& name, const std::string& bytes) {
    state().chosen = {name, bytes};
    state().chosenWaits = true;
}

double now() {
    return state().clock;
}

// The clock jumps the whole way first, then everything due is applied in time order. In a sleep
// from 1.0 to 2.0, an input for 1.2 is applied with the clock already at 2.0.
void advance(double seconds) {
    state().clock += seconds;
    deliver();
}

void setTimePerReading(double seconds) {
    state().perReading = seconds;
}
void requestClose() {
    // A close time already passed is kept, whereas requestCloseAt replaces whatever was set, even
    // with a later time.
    state().closeAt = std::min(state().closeAt, state().clock);
}
void requestCloseAt(double seconds) {
    state().closeAt = seconds;
}
long presentCount() {
    return state().presents;
}
void catchNextShown() {
    state().catchShown = true;
    // Emptied at once so that a picture caught earlier is not taken for the new one.
    state().caught = Image{};
}
const Image& caughtShown() {
    return state().caught;
}

} // namespace Headless

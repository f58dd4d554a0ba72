// The browser backend's game pads.
#include "web_pads.h"

#include "page.h"
#include "platform/input.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten/html5.h>

namespace WebPads {

namespace {

struct ButtonMapping {
    int index; // in the standard layout
    PadKeys::Button button;
};

// The standard layout's buttons as the desktop's pads map them.
constexpr ButtonMapping buttonMap[] = {
    {12, PadKeys::Button::up},    {13, PadKeys::Button::down}, {14, PadKeys::Button::left},
    {15, PadKeys::Button::right}, {0, PadKeys::Button::south}, {1, PadKeys::Button::east},
    {9, PadKeys::Button::start},
};

constexpr int buttonCount = static_cast<int>(std::size(buttonMap));

struct Reading {
    // In buttonMap's order, not the standard layout's: buttons[0] is the layout's button 12.
    bool buttons[buttonCount] = {};
    int axes[2] = {};
};

struct OpenPad {
    bool connected = false;
    // What the input layer was last told; a fresh pad starts released and centred, so a button
    // already held counts as a press.
    Reading last;
};

OpenPad pads[Input::padCapacity];

// The page gives the stick from -1 to 1; the pad's keys take SDL's range.
int axisValue(double v) {
    // Only NaN differs from itself, and it has no whole number to round to. Otherwise 0.5 gives
    // 16384 and -1 gives -32767.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(std::lround(v * 32767.0), -32768L, 32767L));
}

Reading readingOf(const EmscriptenGamepadEvent& e) {
    Reading r;
    for (int i = 0; i < buttonCount; i++) {
        int index = buttonMap[i].index;
        // A pad with only 10 buttons has no index 12, so up reads as released.
        r.buttons[i] = index < e.numButtons && e.digitalButton[index];
    }
    for (int a = 0; a < 2; a++) r.axes[a] = a < e.numAxes ? axisValue(e.axis[a]) : 0;
    return r;
}

// A button pressed hides the page's touch controls, as a key does.
void apply(int pad, const Reading& now) {
    Reading& last = pads[pad].last;
    for (int i = 0; i < buttonCount; i++) {
        if (now.buttons[i] == last.buttons[i]) continue;
        Input::padButton(pad, buttonMap[i].button, now.buttons[i]);
        if (now.buttons[i]) zyndraxPadUsed();
    }
    constexpr PadKeys::Axis axes[] = {PadKeys::Axis::leftX, PadKeys::Axis::leftY};
    for (int a = 0; a < 2; a++)
        if (now.axes[a] != last.axes[a]) Input::padAxis(pad, axes[a], now.axes[a]);
    // Stored only after both loops have compared against it; earlier, no change would be seen.
    last = now;
}

void unplug(int pad) {
    // Forgetting the last reading lets a pad plugged in again start afresh, its held buttons
    // reported anew.
    pads[pad] = OpenPad{};
    Input::padGone(pad);
}

} // namespace

void sample() {
    // The status calls below read the snapshot taken here; if it fails, the pads keep their last
    // state.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    int count = std::min(emscripten_get_num_gamepads(), Input::padCapacity);
    // Runs over all slots, not just count, so a pad that dropped off the end of the browser's list
    // is still unplugged.
    for (int i = 0; i < Input::padCapacity; i++) {
        EmscriptenGamepadEvent e;
        // The order matters: e is filled only once the status call succeeds.
        bool present = i < count &&
                       emscripten_get_gamepad_status(i, &e) == EMSCRIPTEN_RESULT_SUCCESS &&
                       e.connected && std::strcmp(e.mapping, "standard") == 0;
        if (!present) {
            if (pads[i].connected) unplug(i);
            continue;
        }
        pads[i].connected = true;
        apply(i, readingOf(e));
    }
}

} // namespace WebPads

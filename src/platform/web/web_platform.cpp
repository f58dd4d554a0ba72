// The browser backend: the framebuffer put on the page's canvas, the keyboard
// from the page's key events, the mouse over the canvas, game pads through the
// page's gamepad interface, the page's touch controls, on-screen keyboard and
// switch, the page's clock, and sleeps that give the browser its turn. Out of
// sight the page draws nothing and the game waits.
#include "canvas_order.h"
#include "gfx/png.h"
#include "gfx/screenshot.h"
#include "io/time_stamp.h"
#include "page.h"
#include "platform/input.h"
#include "platform/key_bindings.h"
#include "platform/picture_fit.h"
#include "platform/platform.h"
#include "web_pads.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <strings.h>

namespace {

struct State {
    Image screen = makeImage(Platform::screenWidth, Platform::screenHeight, opaqueBlack);
    // The screen as the canvas takes it: RGBA bytes, opaque.
    uint32_t rgba[Platform::screenWidth * Platform::screenHeight];
    bool focused = true;
    bool claimKeys = false; // F5 and Ctrl's keys go to the game
    // F12 asks; the next frame shown is offered as a download.
    bool screenshotWanted = false;
    double lastYield = 0, lastPadSample = 0;
    // How much later than asked the browser's timers wake the game, on average.
    double overshoot = 0.001;
    Platform::Display display;
    // Which touch controls the page shows: those of play or of the menus.
    bool touchShowsPlay = false;
};

State s;

// What a key press puts into the key buffer: nothing (printable characters come
// as typed), one character, or an extended key, 255 and its scan code.
constexpr unsigned char untyped = 0;
constexpr unsigned char extended = 255;

struct KeyMapping {
    const char* code; // the page's KeyboardEvent.code
    unsigned char pc; // its PC set-1 scan code
    unsigned char typed = untyped;
};

// The keys the game knows, as the desktop maps them; every other key is scan
// code 0, which the game never sees.
// clang-format off
constexpr KeyMapping keyMap[] = {
    {"Escape", 1, KeyCode::escape},
    {"Digit1", 2}, {"Digit2", 3}, {"Digit3", 4}, {"Digit4", 5}, {"Digit5", 6}, {"Digit6", 7},
    {"Digit7", 8}, {"Digit8", 9}, {"Digit9", 10}, {"Digit0", 11}, {"Minus", 12}, {"Equal", 13},
    {"Backspace", 14, KeyCode::backspace}, {"Tab", 15, extended},
    {"KeyQ", 16}, {"KeyW", 17}, {"KeyE", 18}, {"KeyR", 19}, {"KeyT", 20}, {"KeyY", 21},
    {"KeyU", 22}, {"KeyI", 23}, {"KeyO", 24}, {"KeyP", 25}, {"BracketLeft", 26},
    {"BracketRight", 27}, {"Enter", 28, KeyCode::enter}, {"NumpadEnter", 28, KeyCode::enter},
    {"ControlLeft", 29}, {"ControlRight", 29},
    {"KeyA", 30}, {"KeyS", 31}, {"KeyD", 32}, {"KeyF", 33}, {"KeyG", 34}, {"KeyH", 35},
    {"KeyJ", 36}, {"KeyK", 37}, {"KeyL", 38}, {"Semicolon", 39}, {"Quote", 40},
    {"Backquote", 41}, {"ShiftLeft", 42}, {"Backslash", 43},
    {"KeyZ", 44}, {"KeyX", 45}, {"KeyC", 46}, {"KeyV", 47}, {"KeyB", 48}, {"KeyN", 49},
    {"KeyM", 50}, {"Comma", 51}, {"Period", 52}, {"Slash", 53}, {"ShiftRight", 54},
    {"AltLeft", 56}, {"AltRight", 56}, {"Space", 57},
    {"F1", 59, extended}, {"F2", 60, extended}, {"F3", 61, extended}, {"F4", 62, extended},
    {"F5", 63, extended}, {"F6", 64, extended}, {"F7", 65, extended}, {"F8", 66, extended},
    {"F9", 67, extended}, {"F10", 68, extended},
    {"Home", 71, extended}, {"ArrowUp", 72, extended}, {"PageUp", 73, extended},
    {"ArrowLeft", 75, extended}, {"ArrowRight", 77, extended}, {"End", 79, extended},
    {"ArrowDown", 80, extended}, {"PageDown", 81, extended}, {"Insert", 82, extended},
    {"Delete", 83, extended}, {"F11", 87}, {"F12", 88},
};
// clang-format on

KeyMapping mappingOf(const char* code) {
    for (const KeyMapping& k : keyMap)
        if (std::strcmp(k.code, code) == 0) return k;
    return {code, 0};
}

constexpr int tabKey = 15;

// F5 keeps its browser meaning, and Tab moves on to the page's controls,
// unless the game claims them.
bool ownKey(const KeyMapping& k) {
    return k.pc != 0 && ((k.pc != 63 && k.pc != tabKey) || s.claimKeys);
}

// The page's own keys (fullscreen, the F12 screenshot) never reach the game.
bool windowKey(const EmscriptenKeyboardEvent& e) {
    if (std::strcmp(e.code, "F12") == 0) {
        if (!e.repeat) s.screenshotWanted = true;
        return true;
    }
    bool altEnter = std::strcmp(e.code, "Enter") == 0 && e.altKey;
    if (!altEnter && std::strcmp(e.code, "F11") != 0) return false;
    if (e.repeat) return true;
    zyndraxToggleFullscreen();
    // The page may never hear the releases of keys held meanwhile.
    Input::releaseAll();
    return true;
}

// One character as typed, from the printable ones the font has.
void typeCharacter(const EmscriptenKeyboardEvent& e) {
    const unsigned char c = static_cast<unsigned char>(e.key[0]);
    if (e.key[1] == 0) Input::character(c);
}

void pressKey(const KeyMapping& k, bool repeat) {
    Input::keyDown(k.pc);
    KeyText usual = k.typed == extended  ? KeyText::extended(k.pc)
                    : k.typed != untyped ? KeyText::character(k.typed)
                                         : KeyText{};
    Input::keyTyped(k.pc, usual, repeat);
}

// The page going out of sight counts as losing the focus, once.
void loseFocus() {
    if (!s.focused) return;
    s.focused = false;
    Input::focusLost();
}

// While a control of the page has the keyboard, the keys are the control's;
// Tab taken there from play pauses it, as leaving the window does.
EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    if (zyndraxPageControlFocused()) return EM_FALSE;
    if (windowKey(*e)) return EM_TRUE;
    // With Ctrl or the system key held, a key is the browser's (reload, copy ...),
    // unless the game claims Ctrl's.
    if (e->metaKey || (e->ctrlKey && !e->altKey && !s.claimKeys)) return EM_FALSE;
    KeyMapping k = mappingOf(e->code);
    if (!ownKey(k) && k.pc == tabKey && Input::inPlay()) Input::focusLost();
    pressKey(k, e->repeat);
    if (k.typed == untyped) typeCharacter(*e);
    return ownKey(k) ? EM_TRUE : EM_FALSE;
}

// A key let go is the game's even while a control of the page has the
// keyboard, but what it does there is the control's.
EM_BOOL keyUp(int, const EmscriptenKeyboardEvent* e, void*) {
    KeyMapping k = mappingOf(e->code);
    Input::keyUp(k.pc);
    return ownKey(k) && !zyndraxPageControlFocused() ? EM_TRUE : EM_FALSE;
}

EM_BOOL focusEvent(int type, const EmscriptenFocusEvent*, void*) {
    if (type == EMSCRIPTEN_EVENT_BLUR)
        loseFocus();
    else
        s.focused = true;
    return EM_FALSE;
}

EM_BOOL visibilityEvent(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden) loseFocus();
    return EM_FALSE;
}

// The canvas's pixel under a point of its box, the picture fitted into it as
// the page's style fits it.
void mouseAt(double boxX, double boxY) {
    double width = 0, height = 0;
    emscripten_get_element_css_size("#screen", &width, &height);
    int w = static_cast<int>(width), h = static_cast<int>(height), x = 0, y = 0;
    PictureRect rect = pictureRect(w, h, Platform::screenWidth, Platform::screenHeight, false);
    if (w > 0 && h > 0 &&
        pixelUnder(rect, Platform::screenWidth, Platform::screenHeight, boxX, boxY, x, y))
        Input::mouseMoved(x, y);
    else
        Input::mouseGone();
}

EM_BOOL mouseEvent(int type, const EmscriptenMouseEvent* e, void*) {
    constexpr Platform::MouseButton buttons[] = {
        Platform::MouseButton::left, Platform::MouseButton::middle, Platform::MouseButton::right};
    mouseAt(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSELEAVE) Input::mouseGone();
    bool press = type == EMSCRIPTEN_EVENT_MOUSEDOWN, release = type == EMSCRIPTEN_EVENT_MOUSEUP;
    if ((press || release) && e->button >= 0 && e->button <= 2)
        Input::mouseButton(buttons[e->button], press);
    return press || release ? EM_TRUE : EM_FALSE;
}

EM_BOOL wheelEvent(int, const EmscriptenWheelEvent* e, void*) {
    if (e->deltaY != 0) Input::mouseWheel(e->deltaY < 0 ? 1 : -1);
    return EM_TRUE;
}

void listen(bool on) {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, on ? keyDown : nullptr);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, on ? keyUp : nullptr);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, on ? focusEvent : nullptr);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, on ? focusEvent : nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on ? visibilityEvent : nullptr);
    const char* canvas = "#screen";
    emscripten_set_mousedown_callback(canvas, nullptr, EM_TRUE, on ? mouseEvent : nullptr);
    emscripten_set_mouseup_callback(canvas, nullptr, EM_TRUE, on ? mouseEvent : nullptr);
    emscripten_set_mousemove_callback(canvas, nullptr, EM_TRUE, on ? mouseEvent : nullptr);
    emscripten_set_mouseleave_callback(canvas, nullptr, EM_TRUE, on ? mouseEvent : nullptr);
    emscripten_set_wheel_callback(canvas, nullptr, EM_TRUE, on ? wheelEvent : nullptr);
}

// The pads are read at most every few milliseconds: the game asks about keys
// several times a frame.
void samplePads() {
    double now = emscripten_get_now();
    if (now - s.lastPadSample < 4) return;
    s.lastPadSample = now;
    WebPads::sample();
}

void convertScreen() {
    constexpr int count = Platform::screenWidth * Platform::screenHeight;
    static_assert(count % 4 == 0);
    CanvasOrder::convert(s.screen.pixels.data(), s.rgba, count);
}

// The page's touch controls follow the game from play to the menus and back.
void followPlay() {
    if (Input::inPlay() == s.touchShowsPlay) return;
    s.touchShowsPlay = Input::inPlay();
    zyndraxShowTouchControls(s.touchShowsPlay);
}

void offerScreenshot() {
    std::string png = encodePng(s.screen);
    std::string name = "zyndrax-" + timeStamp(localTimeNow()) + ".png";
    zyndraxDownload(name.c_str(), reinterpret_cast<const uint8_t*>(png.data()), png.size());
}

void yieldToBrowser(int ms) {
    zyndraxSleep(ms);
    s.lastYield = emscripten_get_now();
}

// How long the game may keep the browser waiting when its frames run late.
constexpr double longestTurnMs = 100;
// How often a page out of sight looks whether it is back.
constexpr int hiddenSleepMs = 250;

// Out of sight nothing is drawn and the game waits: play has been paused by
// the focus lost, and the menus, fades and replays go by frames, never by the clock.
void waitWhileHidden() {
    while (zyndraxPageHidden()) yieldToBrowser(hiddenSleepMs);
}

} // namespace

// What the page's own controls do: its touch controls (climb, faster, fire and
// pause, and an on-screen pad of keys for the menus), the on-screen keyboard's
// characters and the smoothing switch.
extern "C" {

// A play key's action by its name, "climb", "faster", "fire" or "pause".
EMSCRIPTEN_KEEPALIVE void zyndraxTouch(const char* action, int down) {
    for (int a = 0; a < KeyBindings::actionCount; a++)
        if (strcasecmp(KeyBindings::actionName(static_cast<KeyBindings::Action>(a)), action) == 0)
            Input::touchAction(a, down != 0);
}

// A key of the on-screen pad, by its KeyboardEvent.code, going down or up.
EMSCRIPTEN_KEEPALIVE void zyndraxPadKey(const char* code, int down) {
    KeyMapping k = mappingOf(code);
    if (down)
        pressKey(k, false);
    else
        Input::keyUp(k.pc);
}

EMSCRIPTEN_KEEPALIVE void zyndraxTypeCharacter(int c) {
    if (c > 0 && c < 128) Input::character(static_cast<unsigned char>(c));
}

EMSCRIPTEN_KEEPALIVE void zyndraxSetSmooth(int on) {
    s.display.smooth = on != 0;
}
}

namespace Platform {

void setDisplay(const Display& display) {
    s.display = display;
    zyndraxSetDisplay(display.fullscreen, display.scaling == Scaling::wholeMultiples,
                      display.smooth);
}

Display display() {
    Display d = s.display;
    d.fullscreen = zyndraxIsFullscreen() != 0;
    return d;
}

bool openWindow() {
    if (!zyndraxCanvasReady()) {
        std::fprintf(stderr, "zyndrax: the page has no canvas to show the game on\n");
        return false;
    }
    listen(true);
    s.lastYield = emscripten_get_now();
    return true;
}

void closeWindow() {
    listen(false);
    zyndraxGameEnded();
}

Image& screen() {
    return s.screen;
}

void lockScreen() {}

void unlockScreen() {
    waitWhileHidden();
    convertScreen();
    zyndraxPresent(reinterpret_cast<const uint8_t*>(s.rgba));
    if (s.screenshotWanted) offerScreenshot();
    s.screenshotWanted = false;
    followPlay();
    if (emscripten_get_now() - s.lastYield > longestTurnMs) yieldToBrowser(0);
}

void pollInput() {
    samplePads();
    if (char* file = zyndraxTakeAddedFile()) {
        Input::fileHanded(file);
        std::free(file);
    }
}

void claimBrowserKeys(bool on) {
    s.claimKeys = on;
}

bool tradesFiles() {
    return true;
}

void offerFile(const std::string& name, const std::string& bytes) {
    zyndraxDownload(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void askForFile() {
    zyndraxAskForFile();
}

bool takeChosenFile(ChosenFile& file, size_t largest) {
    int size = zyndraxChosenFileSize();
    if (size < 0) return false;
    file.size = static_cast<size_t>(size);
    bool fits = file.size <= largest;
    file.bytes.assign(fits ? file.size : 0, '\0');
    char name[256] = {};
    zyndraxTakeChosenFile(name, sizeof name, reinterpret_cast<uint8_t*>(file.bytes.data()), fits);
    file.name = name;
    return true;
}

// A page has no close button of its own: the game ends through its menus.
bool closeRequested() {
    return false;
}

double clockSeconds() {
    return emscripten_get_now() / 1000.0;
}

void sleepMs(int ms) {
    sleepUntil(clockSeconds() + (ms > 0 ? ms : 0) / 1000.0);
}

// The browser's timers wake the game later than asked: each sleep stops short
// of the end by what they overshot so far, and the last part under a
// millisecond is waited out.
void sleepUntil(double end) {
    for (;;) {
        double now = clockSeconds();
        double left = end - now;
        if (left <= 0) return;
        int ms = static_cast<int>((left - s.overshoot) * 1000);
        if (ms < 1) {
            while (clockSeconds() < end) {}
            return;
        }
        yieldToBrowser(ms);
        double over = clockSeconds() - now - ms / 1000.0;
        s.overshoot = std::clamp(s.overshoot + (over - s.overshoot) / 8, 0.0, 0.004);
    }
}

} // namespace Platform

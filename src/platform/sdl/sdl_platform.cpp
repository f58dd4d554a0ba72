// The real backend: an SDL window showing the framebuffer (sdl_display.h), the
// keyboard and game pads from SDL's events, and SDL's clock.
#include "gfx/bmp.h"
#include "gfx/screenshot.h"
#include "io/paths.h"
#include "io/time_stamp.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "sdl_display.h"
#include "sdl_pads.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct State {
    SDL_Window* window = nullptr;
    Platform::Display display; // until the window opens
    Image screen = makeImage(Platform::screenWidth, Platform::screenHeight, opaqueBlack);
    bool closing = false;
    // How much longer than asked the system's sleeps last here, on average.
    double overshoot = 0.0005;
    // F12 asks; the next frame shown is written, whole as the player sees it.
    bool screenshotWanted = false;
};

State s;

// What a key press puts into the key buffer: nothing (printable characters come
// from the text events), one character, or an extended key, 255 and its scan code.
constexpr unsigned char untyped = 0;
constexpr unsigned char extended = 255;

struct KeyMapping {
    SDL_Scancode sdl;
    unsigned char pc; // its PC set-1 scan code
    unsigned char typed = untyped;
};

// The keys the game knows; every other key is scan code 0, which the game never sees.
// clang-format off
constexpr KeyMapping keyMap[] = {
    {SDL_SCANCODE_ESCAPE, 1, KeyCode::escape},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14, KeyCode::backspace}, {SDL_SCANCODE_TAB, 15, extended},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25}, {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28, KeyCode::enter},
    {SDL_SCANCODE_KP_ENTER, 28, KeyCode::enter}, {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53}, {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_RALT, 56}, {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_F1, 59, extended}, {SDL_SCANCODE_F2, 60, extended},
    {SDL_SCANCODE_F3, 61, extended}, {SDL_SCANCODE_F4, 62, extended},
    {SDL_SCANCODE_F5, 63, extended}, {SDL_SCANCODE_F6, 64, extended},
    {SDL_SCANCODE_F7, 65, extended}, {SDL_SCANCODE_F8, 66, extended},
    {SDL_SCANCODE_F9, 67, extended}, {SDL_SCANCODE_F10, 68, extended},
    {SDL_SCANCODE_HOME, 71, extended}, {SDL_SCANCODE_UP, 72, extended},
    {SDL_SCANCODE_PAGEUP, 73, extended}, {SDL_SCANCODE_LEFT, 75, extended},
    {SDL_SCANCODE_RIGHT, 77, extended}, {SDL_SCANCODE_END, 79, extended},
    {SDL_SCANCODE_DOWN, 80, extended}, {SDL_SCANCODE_PAGEDOWN, 81, extended},
    {SDL_SCANCODE_INSERT, 82, extended}, {SDL_SCANCODE_DELETE, 83, extended},
    {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
};
// clang-format on

KeyMapping mappingOf(SDL_Scancode code) {
    for (const KeyMapping& k : keyMap)
        if (k.sdl == code) return k;
    return {code, 0};
}

// Window keys are the window's own and never reach the game.
bool windowKey(const SDL_KeyboardEvent& key) {
    if (key.keysym.scancode == SDL_SCANCODE_F12) {
        if (!key.repeat) s.screenshotWanted = true;
        return true;
    }
    bool altEnter = key.keysym.scancode == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT);
    if (!altEnter && key.keysym.scancode != SDL_SCANCODE_F11) return false;
    if (key.repeat) return true;
    SdlDisplay::toggleFullscreen();
    // The window system may swallow the releases of keys held meanwhile.
    Input::releaseAll();
    return true;
}

void keyDown(const SDL_KeyboardEvent& key) {
    if (windowKey(key)) return;
    KeyMapping k = mappingOf(key.keysym.scancode);
    Input::keyDown(k.pc);
    KeyText usual = k.typed == extended  ? KeyText::extended(k.pc)
                    : k.typed != untyped ? KeyText::character(k.typed)
                                         : KeyText{};
    Input::keyTyped(k.pc, usual, key.repeat);
}

void textInput(const char* text) {
    for (const char* c = text; *c; c++) Input::character(static_cast<unsigned char>(*c));
}

void windowEvent(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::focusLost();
    if (e.event == SDL_WINDOWEVENT_LEAVE) Input::mouseGone();
}

void mouseAt(int windowX, int windowY) {
    int x = 0, y = 0;
    if (SdlDisplay::screenPixel(windowX, windowY, x, y))
        Input::mouseMoved(x, y);
    else
        Input::mouseGone();
}

// SDL's buttons 1, 2 and 3 are the left, the middle and the right one.
void mouseButton(const SDL_MouseButtonEvent& e) {
    constexpr Platform::MouseButton buttons[] = {
        Platform::MouseButton::left, Platform::MouseButton::middle, Platform::MouseButton::right};
    if (e.button < 1 || e.button > 3) return;
    mouseAt(e.x, e.y);
    Input::mouseButton(buttons[e.button - 1], e.type == SDL_MOUSEBUTTONDOWN);
}

void takeScreenshot() {
    std::string why;
    if (saveScreenshot(s.screen, localTimeNow(), why).empty())
        std::fprintf(stderr, "zyndrax: could not save a screenshot in %s/: %s\n",
                     Paths::screenshotsFolder().c_str(), why.c_str());
}

void pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (SdlPads::handle(e)) continue;
        switch (e.type) {
        case SDL_QUIT:
            s.closing = true;
            break;
        case SDL_KEYDOWN:
            keyDown(e.key);
            break;
        case SDL_KEYUP:
            Input::keyUp(mappingOf(e.key.keysym.scancode).pc);
            break;
        case SDL_TEXTINPUT:
            textInput(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(e.window);
            break;
        case SDL_MOUSEMOTION:
            mouseAt(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            mouseButton(e.button);
            break;
        case SDL_MOUSEWHEEL:
            Input::mouseWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        default:
            break;
        }
    }
}

constexpr const char* iconPath = "data/gfx/icon.bmp";
// X refuses a much larger window icon with an error that ends the game.
constexpr int largestIcon = 256;

// At most largestIcon on either side, the shape kept; each pixel is the nearest
// one of the picture, so the colour key stays exact.
Image shrunk(const Image& icon) {
    int longest = std::max(icon.width, icon.height);
    int width = std::max(1, icon.width * largestIcon / longest);
    int height = std::max(1, icon.height * largestIcon / longest);
    Image out = makeImage(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            out.row(y)[x] = icon.row(y * icon.height / height)[x * icon.width / width];
    return out;
}

// The window's icon, from the game's own picture; magenta stays see-through.
void setIcon() {
    std::string path = Paths::content(iconPath);
    Image icon = loadBmp(path);
    if (icon.empty()) return;
    if (icon.width > largestIcon || icon.height > largestIcon) {
        Image small = shrunk(icon);
        std::fprintf(
            stderr,
            "zyndrax: %s is %d x %d pixels, too large for a window icon: shown at %d x %d\n",
            path.c_str(), icon.width, icon.height, small.width, small.height);
        icon = std::move(small);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetColorKey(surface, SDL_TRUE, colorKey);
    SDL_SetWindowIcon(s.window, surface);
    SDL_FreeSurface(surface);
}

// The video drivers that show a window, in SDL's own order, each tried only
// where its display is named. Left to itself SDL falls back to an off-screen
// driver, and the game would run where nobody can see or play it.
struct WindowDriver {
    const char* name;
    const char* display;
};
constexpr WindowDriver windowDrivers[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// SDL's video on a driver that shows a window, or on the one SDL_VIDEODRIVER names.
bool startVideo() {
    if (isSet("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    bool started = false;
    for (const WindowDriver& d : windowDrivers) {
        if (started || !isSet(d.display)) continue;
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, d.name, SDL_HINT_OVERRIDE);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return started;
}

} // namespace

namespace Platform {

void setDisplay(const Display& display) {
    s.display = display;
    if (s.window) SdlDisplay::set(display);
}

Display display() {
    return s.window ? SdlDisplay::current() : s.display;
}

bool openWindow() {
    if (!startVideo()) {
        std::fprintf(stderr, "zyndrax: no display could be opened: %s\n", SDL_GetError());
        return false;
    }
    s.window = SdlDisplay::open(s.display);
    if (!s.window) {
        std::fprintf(stderr, "zyndrax: cannot open a window: %s\n", SDL_GetError());
        closeWindow();
        return false;
    }
    setIcon();
    SDL_StartTextInput();
    SdlPads::open();
    return true;
}

void closeWindow() {
    SdlPads::close();
    if (s.window) s.display.fullscreen = SdlDisplay::current().fullscreen;
    SdlDisplay::close();
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Image& screen() {
    return s.screen;
}

void lockScreen() {}

void unlockScreen() {
    if (!s.window) return;
    SdlDisplay::show(s.screen);
    if (s.screenshotWanted) takeScreenshot();
    s.screenshotWanted = false;
    pumpEvents();
}

void pollInput() {
    pumpEvents();
}

void claimBrowserKeys(bool) {}

bool tradesFiles() {
    return false;
}
void offerFile(const std::string&, const std::string&) {}
void askForFile() {}
bool takeChosenFile(ChosenFile&, size_t) {
    return false;
}

bool closeRequested() {
    return s.closing;
}

double clockSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void sleepMs(int ms) {
    sleepUntil(clockSeconds() + ms / 1000.0);
}

// Short steps keep the window answering during long waits. A sleep of the
// system's lasts longer than asked, by some tenths of a millisecond: the steps
// stop short of the end by what they overshot so far, and the last part is
// waited out in turns given to other programs.
void sleepUntil(double end) {
    for (;;) {
        pumpEvents();
        double now = clockSeconds();
        double left = end - now;
        if (left <= 0 || s.closing) return;
        int ms = static_cast<int>((std::min(left, 0.010) - s.overshoot) * 1000);
        if (ms < 1) {
            SDL_Delay(0);
            continue;
        }
        SDL_Delay(static_cast<Uint32>(ms));
        double over = clockSeconds() - now - ms / 1000.0;
        s.overshoot = std::clamp(s.overshoot + (over - s.overshoot) / 8, 0.0, 0.002);
    }
}

} // namespace Platform

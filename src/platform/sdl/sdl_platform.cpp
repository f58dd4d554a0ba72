// The real backend: an SDL window showing the framebuffer scaled to fit, the
// keyboard and game pads from SDL's events, and SDL's clock.
#include "platform/bmp.h"
#include "platform/key_queue.h"
#include "platform/platform.h"
#include "platform/screenshot.h"
#include "sdl_pads.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdio>

namespace {

struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Image screen = makeImage(Platform::screenWidth, Platform::screenHeight, opaqueBlack);
    bool down[Scan::count] = {};
    // A tap can come and go within one poll; it still counts once as held.
    bool pressedSinceAsked[Scan::count] = {};
    KeyQueue buffer;
    bool closing = false;
    bool pauseOnFocusLoss = false;
    // F12 asks; the next frame shown is written, whole as the player sees it.
    bool screenshotWanted = false;
};

State s;

// SDL's scan codes as PC set-1 scan codes (0 for keys the game never sees).
int pcScanCode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return 2 + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) return 59 + (code - SDL_SCANCODE_F1);
    static const char letters[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                   49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) return letters[code - SDL_SCANCODE_A];
    switch (code) {
    case SDL_SCANCODE_ESCAPE:
        return 1;
    case SDL_SCANCODE_0:
        return 11;
    case SDL_SCANCODE_MINUS:
        return 12;
    case SDL_SCANCODE_EQUALS:
        return 13;
    case SDL_SCANCODE_BACKSPACE:
        return 14;
    case SDL_SCANCODE_TAB:
        return 15;
    case SDL_SCANCODE_LEFTBRACKET:
        return 26;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 27;
    case SDL_SCANCODE_RETURN:
        return 28;
    case SDL_SCANCODE_KP_ENTER:
        return 28;
    case SDL_SCANCODE_LCTRL:
        return 29;
    case SDL_SCANCODE_RCTRL:
        return 29;
    case SDL_SCANCODE_SEMICOLON:
        return 39;
    case SDL_SCANCODE_APOSTROPHE:
        return 40;
    case SDL_SCANCODE_GRAVE:
        return 41;
    case SDL_SCANCODE_LSHIFT:
        return 42;
    case SDL_SCANCODE_BACKSLASH:
        return 43;
    case SDL_SCANCODE_COMMA:
        return 51;
    case SDL_SCANCODE_PERIOD:
        return 52;
    case SDL_SCANCODE_SLASH:
        return 53;
    case SDL_SCANCODE_RSHIFT:
        return 54;
    case SDL_SCANCODE_LALT:
        return 56;
    case SDL_SCANCODE_RALT:
        return 56;
    case SDL_SCANCODE_SPACE:
        return 57;
    case SDL_SCANCODE_HOME:
        return 71;
    case SDL_SCANCODE_UP:
        return 72;
    case SDL_SCANCODE_PAGEUP:
        return 73;
    case SDL_SCANCODE_LEFT:
        return 75;
    case SDL_SCANCODE_RIGHT:
        return 77;
    case SDL_SCANCODE_END:
        return 79;
    case SDL_SCANCODE_DOWN:
        return 80;
    case SDL_SCANCODE_PAGEDOWN:
        return 81;
    case SDL_SCANCODE_INSERT:
        return 82;
    case SDL_SCANCODE_DELETE:
        return 83;
    case SDL_SCANCODE_F11:
        return 87;
    case SDL_SCANCODE_F12:
        return 88;
    default:
        return 0;
    }
}

// Keys that reach the buffer as two characters, 255 and the scan code.
bool isExtendedKey(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_HOME:
    case SDL_SCANCODE_END:
    case SDL_SCANCODE_PAGEUP:
    case SDL_SCANCODE_PAGEDOWN:
    case SDL_SCANCODE_INSERT:
    case SDL_SCANCODE_DELETE:
        return true;
    default:
        return code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10;
    }
}

void toggleFullscreen() {
    bool full = SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(s.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Window keys are the window's own and never reach the game.
bool windowKey(const SDL_KeyboardEvent& key) {
    if (key.keysym.scancode == SDL_SCANCODE_F12) {
        if (!key.repeat) s.screenshotWanted = true;
        return true;
    }
    bool altEnter = key.keysym.scancode == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT);
    if (!altEnter && key.keysym.scancode != SDL_SCANCODE_F11) return false;
    if (!key.repeat) toggleFullscreen();
    return true;
}

void keyDown(const SDL_KeyboardEvent& key) {
    if (windowKey(key)) return;
    int pc = pcScanCode(key.keysym.scancode);
    if (pc > 0) {
        s.down[pc] = true;
        s.pressedSinceAsked[pc] = true;
    }
    // Printable characters come from the text events.
    switch (key.keysym.scancode) {
    case SDL_SCANCODE_BACKSPACE:
        s.buffer.push(KeyText::character(KeyCode::backspace));
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        s.buffer.push(KeyText::character(KeyCode::enter));
        break;
    case SDL_SCANCODE_ESCAPE:
        s.buffer.push(KeyText::character(KeyCode::escape));
        break;
    default:
        if (isExtendedKey(key.keysym.scancode)) s.buffer.push(KeyText::extended(pc));
    }
}

void textInput(const char* text) {
    for (const char* c = text; *c; c++)
        if (*c >= 32 && *c < 127) s.buffer.push(KeyText::character(static_cast<unsigned char>(*c)));
}

void windowEvent(const SDL_WindowEvent& e) {
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST && s.pauseOnFocusLoss)
        s.buffer.push(KeyText::character(KeyCode::escape));
}

void takeScreenshot() {
    if (saveScreenshot(s.screen, localTimeNow()).empty())
        std::fprintf(stderr, "zyndrax: could not save a screenshot in screenshots/\n");
}

void pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (SdlPads::handle(e, s.buffer)) continue;
        switch (e.type) {
        case SDL_QUIT:
            s.closing = true;
            break;
        case SDL_KEYDOWN:
            keyDown(e.key);
            break;
        case SDL_KEYUP: {
            int pc = pcScanCode(e.key.keysym.scancode);
            if (pc > 0) s.down[pc] = false;
            break;
        }
        case SDL_TEXTINPUT:
            textInput(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            windowEvent(e.window);
            break;
        default:
            break;
        }
    }
}

// The window's icon, from the game's own picture; magenta stays see-through.
void setIcon() {
    Image icon = loadBmp("data/gfx/icon.bmp");
    if (icon.empty()) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetColorKey(surface, SDL_TRUE, colorKey);
    SDL_SetWindowIcon(s.window, surface);
    SDL_FreeSurface(surface);
}

} // namespace

namespace Platform {

bool openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "zyndrax: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    s.window = SDL_CreateWindow("Zyndrax", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                screenWidth, screenHeight, SDL_WINDOW_RESIZABLE);
    if (s.window) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (s.renderer) {
        SDL_RenderSetLogicalSize(s.renderer, screenWidth, screenHeight);
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, screenWidth, screenHeight);
    }
    if (!s.texture) {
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
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s.texture = nullptr;
    s.renderer = nullptr;
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Image& screen() {
    return s.screen;
}

void lockScreen() {}

void unlockScreen() {
    if (!s.texture) return;
    SDL_UpdateTexture(s.texture, nullptr, s.screen.pixels.data(), screenWidth * 4);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
    if (s.screenshotWanted) takeScreenshot();
    s.screenshotWanted = false;
    pumpEvents();
}

bool keyHeld(int scanCode) {
    if (scanCode <= 0 || scanCode >= Scan::count) return false;
    pumpEvents();
    bool held = s.down[scanCode] || s.pressedSinceAsked[scanCode];
    s.pressedSinceAsked[scanCode] = false;
    return SdlPads::held(scanCode) || held;
}

KeyText nextKey() {
    pumpEvents();
    return s.buffer.pop();
}

void setPauseOnFocusLoss(bool on) {
    s.pauseOnFocusLoss = on;
}

bool closeRequested() {
    return s.closing;
}

double clockSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void sleepMs(int ms) {
    // Short steps keep the window answering during long waits.
    double end = clockSeconds() + ms / 1000.0;
    for (;;) {
        pumpEvents();
        double left = end - clockSeconds();
        if (left <= 0 || s.closing) return;
        SDL_Delay(static_cast<Uint32>(std::min(left * 1000.0, 10.0) + 0.5));
    }
}

} // namespace Platform

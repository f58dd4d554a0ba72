// The SDL backend's window events on SDL's dummy video driver: SDL's keys as the
// PC scan codes the game holds them by and what each press puts into the key
// buffer, a focus loss that brings an Escape only while the game asks for it,
// and F12, which writes the next frame shown as a screenshot without reaching
// the game.
#include "gfx/png.h"
#include "platform/key_bindings.h"
#include "platform/platform.h"
#include "support/scratch_dir.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(Platform::openWindow());
    }
    void TearDown() override {
        Platform::setInPlay(false);
        KeyBindings::use(KeyBindings::defaults());
        Platform::closeWindow();
        Platform::setDisplay({});
    }
};

void loseFocus() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

void pressF12(bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    SDL_PushEvent(&e);
}

std::vector<std::filesystem::path> screenshots() {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory("screenshots"))
        for (const auto& f : std::filesystem::directory_iterator("screenshots"))
            files.push_back(f.path());
    return files;
}

void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

// Every scan code the game could ask about that is held now.
std::vector<int> heldCodes() {
    std::vector<int> held;
    for (int code = -1; code <= Scan::count; code++)
        if (Platform::keyHeld(code)) held.push_back(code);
    return held;
}

struct KeyCase {
    SDL_Scancode sdl;
    std::vector<int> held;
    KeyText typed;
};

bool sameKey(KeyText a, KeyText b) {
    return a.length == b.length && a.bytes[0] == b.bytes[0] && a.bytes[1] == b.bytes[1];
}

TEST_F(SdlWindowTest, KeysAsScanCodesAndBufferedKeys) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_A, {30}, {}},
        {SDL_SCANCODE_M, {50}, {}},
        {SDL_SCANCODE_Z, {44}, {}},
        {SDL_SCANCODE_1, {Scan::digit1}, {}},
        {SDL_SCANCODE_9, {10}, {}},
        {SDL_SCANCODE_0, {Scan::digit0}, {}},
        {SDL_SCANCODE_SPACE, {Scan::space}, {}}, // its character comes as text
        {SDL_SCANCODE_RETURN, {Scan::enter}, KeyText::character(KeyCode::enter)},
        {SDL_SCANCODE_KP_ENTER, {Scan::enter}, KeyText::character(KeyCode::enter)},
        {SDL_SCANCODE_ESCAPE, {Scan::escape}, KeyText::character(KeyCode::escape)},
        {SDL_SCANCODE_BACKSPACE, {Scan::backspace}, KeyText::character(KeyCode::backspace)},
        {SDL_SCANCODE_RCTRL, {29}, {}},
        {SDL_SCANCODE_UP, {Scan::up}, KeyText::extended(Scan::up)},
        {SDL_SCANCODE_DOWN, {Scan::down}, KeyText::extended(Scan::down)},
        {SDL_SCANCODE_LEFT, {Scan::left}, KeyText::extended(Scan::left)},
        {SDL_SCANCODE_RIGHT, {Scan::right}, KeyText::extended(Scan::right)},
        {SDL_SCANCODE_HOME, {71}, KeyText::extended(71)},
        {SDL_SCANCODE_DELETE, {83}, KeyText::extended(83)},
        {SDL_SCANCODE_F1, {59}, KeyText::extended(59)},
        {SDL_SCANCODE_F10, {68}, KeyText::extended(68)},
        {SDL_SCANCODE_CAPSLOCK, {}, {}}, // keys the game does not know: scan code 0
        {SDL_SCANCODE_KP_5, {}, {}},
    };
    for (const KeyCase& c : cases) {
        key(c.sdl, true);
        EXPECT_TRUE(sameKey(Platform::nextKey(), c.typed)) << SDL_GetScancodeName(c.sdl);
        EXPECT_TRUE(Platform::nextKey().empty()) << SDL_GetScancodeName(c.sdl);
        EXPECT_EQ(heldCodes(), c.held) << SDL_GetScancodeName(c.sdl);
        key(c.sdl, false);
        EXPECT_TRUE(heldCodes().empty()) << SDL_GetScancodeName(c.sdl);
    }
}

TEST_F(SdlWindowTest, AFocusLossBringsEscapeOnlyInPlay) {
    loseFocus();
    EXPECT_TRUE(Platform::nextKey().empty());
    Platform::setInPlay(true);
    loseFocus();
    EXPECT_TRUE(Platform::nextKey().is(KeyCode::escape));
    EXPECT_TRUE(Platform::nextKey().empty());
    Platform::setInPlay(false);
    loseFocus();
    EXPECT_TRUE(Platform::nextKey().empty());
}

// Keys held while the window loses the focus or changes its mode may be let go
// unseen: afterwards none of them is down any longer.
TEST_F(SdlWindowTest, KeysHeldThroughAFocusLossOrAModeChangeAreLetGo) {
    struct Case {
        const char* what;
        void (*event)();
    } cases[] = {{"focus lost", loseFocus}, {"F11", [] {
                                                 key(SDL_SCANCODE_F11, true);
                                                 key(SDL_SCANCODE_F11, false);
                                             }}};
    for (const Case& c : cases) {
        key(SDL_SCANCODE_SPACE, true);
        EXPECT_TRUE(Platform::keyIsDown(Scan::space)) << c.what;
        c.event();
        EXPECT_FALSE(Platform::keyIsDown(Scan::space)) << c.what;
        EXPECT_TRUE(Platform::keyHeld(Scan::space)) << c.what << ": the press still counts once";
        EXPECT_FALSE(Platform::keyHeld(Scan::space)) << c.what;
        while (!Platform::nextKey().empty()) {}
    }
}

TEST_F(SdlWindowTest, F12WritesTheNextFrameShown) {
    ScratchDir dir;
    Image& screen = Platform::screen();
    screen = makeImage(Platform::screenWidth, Platform::screenHeight, 0xFF336699);
    pressF12(false);
    pressF12(true); // the key's repeats take no more shots
    EXPECT_TRUE(Platform::nextKey().empty());
    EXPECT_FALSE(Platform::keyHeld(88));
    EXPECT_TRUE(screenshots().empty());
    Platform::lockScreen();
    setPixel(screen, 10, 10, opaqueWhite);
    Platform::unlockScreen();
    std::vector<std::filesystem::path> files = screenshots();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().substr(0, 8), "zyndrax-");
    EXPECT_EQ(readTextFile(files[0].string()), encodePng(screen));
    Platform::lockScreen();
    Platform::unlockScreen();
    EXPECT_EQ(screenshots().size(), 1u);
}

// Climb bound to W and pause to P: during play W holds Up's code and P puts an
// Escape into the buffer, and Up and Escape themselves do neither; in a menu
// every key is itself.
TEST_F(SdlWindowTest, ThePlayKeysFollowTheirBindingsDuringPlay) {
    KeyBindings::Table t = KeyBindings::defaults();
    KeyBindings::bindKey(t, KeyBindings::climb, 17);
    KeyBindings::bindKey(t, KeyBindings::pause, 25);
    KeyBindings::use(t);
    KeyBindings::setInPlay(true);
    key(SDL_SCANCODE_W, true);
    EXPECT_TRUE(Platform::keyHeld(Scan::up));
    key(SDL_SCANCODE_W, false);
    key(SDL_SCANCODE_UP, true);
    EXPECT_FALSE(Platform::keyHeld(Scan::up));
    EXPECT_TRUE(Platform::nextKey().isExtended(Scan::up));
    key(SDL_SCANCODE_UP, false);
    key(SDL_SCANCODE_P, true);
    EXPECT_TRUE(Platform::nextKey().is(KeyCode::escape));
    key(SDL_SCANCODE_ESCAPE, true);
    EXPECT_TRUE(Platform::nextKey().empty());
    EXPECT_EQ(KeyBindings::takePress(), Scan::escape);
    KeyBindings::setInPlay(false);
    key(SDL_SCANCODE_ESCAPE, false);
    key(SDL_SCANCODE_ESCAPE, true);
    EXPECT_TRUE(Platform::nextKey().is(KeyCode::escape));
    key(SDL_SCANCODE_UP, true);
    EXPECT_TRUE(Platform::keyHeld(Scan::up));
}

SDL_Window* gameWindow() {
    for (Uint32 id = 1; id < 1000; id++) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (w && std::string(SDL_GetWindowTitle(w)) == "Zyndrax") return w;
    }
    return nullptr;
}

// The window's own pixels at (x, y), without their unused byte.
uint32_t shownAt(SDL_Window* window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window);
    return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF;
}

struct ShownCase {
    Platform::Scaling scaling;
    int width, height;
    int left, top, multiple; // the picture's place; 0 for a fitted one
};

// Where SDL's dummy driver has no OpenGL the software path shows the screen:
// at 1x, at a whole multiple with black around it, and fitted.
TEST_F(SdlWindowTest, TheSoftwarePathShowsTheWholePicture) {
    SDL_Window* window = gameWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Platform::display().present, Platform::PresentPath::software);
    Image& screen = Platform::screen();
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++) screen.row(y)[x] = 0xFF000000u | (y << 10) | x;
    const ShownCase cases[] = {
        {Platform::Scaling::fit, 800, 480, 0, 0, 1},
        {Platform::Scaling::wholeMultiples, 1700, 1000, 50, 20, 2},
        {Platform::Scaling::wholeMultiples, 1000, 700, 100, 110, 1},
        {Platform::Scaling::fit, 1000, 700, 0, 50, 0},
    };
    for (const ShownCase& c : cases) {
        Platform::setDisplay({false, c.scaling, false, Platform::PresentPath::automatic});
        SDL_SetWindowSize(window, c.width, c.height);
        Platform::lockScreen();
        Platform::unlockScreen();
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        ASSERT_EQ(surface->w, c.width);
        ASSERT_EQ(surface->h, c.height);
        EXPECT_EQ(shownAt(window, 0, 0), c.left || c.top ? 0u : screen.row(0)[0] & 0xFFFFFF);
        if (c.multiple == 0) {
            // 1000 x 600: each pixel of the picture 1.25 pixels wide and high.
            EXPECT_EQ(shownAt(window, 4, 50 + 4), screen.row(3)[3] & 0xFFFFFF);
            EXPECT_EQ(shownAt(window, 999, 649), screen.row(479)[799] & 0xFFFFFF);
            EXPECT_EQ(shownAt(window, 500, 650), 0u);
            continue;
        }
        for (int y : {0, 1, 239, 479})
            for (int x : {0, 1, 400, 799})
                for (int d = 0; d < c.multiple; d++)
                    EXPECT_EQ(
                        shownAt(window, c.left + x * c.multiple + d, c.top + y * c.multiple + d),
                        screen.row(y)[x] & 0xFFFFFF)
                        << c.width << " x " << c.height << " at " << x << ", " << y;
        if (c.left > 0) {
            EXPECT_EQ(shownAt(window, c.left - 1, c.height / 2), 0u);
        }
        if (c.top > 0) {
            EXPECT_EQ(shownAt(window, c.width / 2, c.top + 480 * c.multiple), 0u);
        }
    }
}

} // namespace

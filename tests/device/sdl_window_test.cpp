// The SDL backend's window events on SDL's dummy video driver: SDL's keys as the
// PC scan codes the game holds them by and what each press puts into the key
// buffer, a focus loss that brings an Escape only while the game asks for it,
// and F12, which writes the next frame shown as a screenshot without reaching
// the game.
#include "platform/platform.h"
#include "platform/png.h"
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
        Platform::setPauseOnFocusLoss(false);
        Platform::closeWindow();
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

TEST_F(SdlWindowTest, AFocusLossBringsEscapeOnlyWhileAsked) {
    loseFocus();
    EXPECT_TRUE(Platform::nextKey().empty());
    Platform::setPauseOnFocusLoss(true);
    loseFocus();
    EXPECT_TRUE(Platform::nextKey().is(KeyCode::escape));
    EXPECT_TRUE(Platform::nextKey().empty());
    Platform::setPauseOnFocusLoss(false);
    loseFocus();
    EXPECT_TRUE(Platform::nextKey().empty());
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

} // namespace

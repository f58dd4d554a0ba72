// The SDL backend's window events on SDL's dummy video driver: a focus loss
// brings an Escape only while the game asks for it, and F12 writes the next
// frame shown as a screenshot without reaching the game.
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

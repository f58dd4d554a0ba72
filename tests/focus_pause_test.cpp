// Switching away from the window: level play pauses as on Escape, and nothing
// else changes anywhere else.
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "support/screens.h"
#include "world/sprite.h"
#include "world/world.h"

using namespace Keys;

namespace {

class FocusPauseTest : public ScreenTest {
  protected:
    ScratchDir dir;
    void SetUp() override {
        writeEffectFiles();
        ScreenTest::SetUp();
        writePortalLevel(1, 300);
        loadModules();
        MenuScreen::initMenus();
        MenuScreen::screenCopy = makeImage(800, 480);
    }
    void TearDown() override {
        freeSprite(MenuScreen::screenCopy);
        ScreenTest::TearDown();
    }
    struct Outcome {
        int frames;
        bool quit, complete;
        bool operator==(const Outcome&) const = default;
    };
    Outcome play(void (*input)()) {
        Headless::reset();
        world = World{};
        progress = {1, 0};
        input();
        playLevel();
        return {world.game.frameCount, world.game.quitRequested != 0,
                world.game.levelComplete != 0};
    }
};

// Frames start every 25 ms: whatever comes at 0.98 s is taken by frame 41.
TEST_F(FocusPauseTest, LevelPlayPausesAsOnEscape) {
    Outcome escaped = play([] { KeyTimeline(0.98).key(Keys::escape()).key(down()).key(enter()); });
    Outcome focus = play([] {
        Headless::loseFocusAt(0.98);
        KeyTimeline(1.08).key(down()).key(enter());
    });
    EXPECT_TRUE(escaped == (Outcome{41, true, false}));
    EXPECT_TRUE(focus == escaped);
    // "Continue Game" goes on to the portal as if nothing had happened.
    Outcome unpaused = play([] {});
    Outcome resumed = play([] {
        Headless::loseFocusAt(0.98);
        KeyTimeline(1.08).key(enter());
    });
    EXPECT_TRUE(unpaused.complete);
    EXPECT_TRUE(resumed == unpaused);
}

// In the pause menu the Escape of a focus loss would choose "Continue Game".
TEST_F(FocusPauseTest, ThePauseMenuStaysOpen) {
    Outcome quit = play([] {
        KeyTimeline(0.98).key(Keys::escape());
        Headless::loseFocusAt(1.03);
        KeyTimeline(1.13).key(down()).key(enter());
    });
    EXPECT_TRUE(quit == (Outcome{41, true, false}));
}

TEST_F(FocusPauseTest, MenusAndScreensIgnoreIt) {
    Headless::reset();
    Headless::loseFocusAt(0.05);
    KeyTimeline().key(down()).key(enter());
    EXPECT_EQ(MenuScreen::run(MenuScreen::mainMenu, true), MenuScreen::MainItem::newGame);
    // After a level, on its outcome and on every screen after it.
    play([] {});
    Headless::loseFocus();
    EXPECT_TRUE(Platform::nextKey().empty());
}

// A whole run: focus lost in the main menu, during play and in the pause menu;
// only the one during play opens the pause menu.
TEST_F(FocusPauseTest, AWholeRun) {
    freeModules();
    Headless::reset();
    Headless::loseFocusAt(0.05);
    KeyTimeline keys;
    keys.key(enter());          // "Continue Game"
    Headless::loseFocusAt(1.0); // pauses
    Headless::loseFocusAt(1.35);
    keys.wait(1.2).key(down()).key(enter()); // "Quit"
    keys.wait(0.5).quitFromMainMenu();
    EXPECT_EQ(runGame(), 0);
    EXPECT_LT(Headless::now(), keys.at());
    EXPECT_TRUE(world.game.quitRequested);
    EXPECT_LT(world.game.frameCount, 50);
    EXPECT_EQ(readTextFile("data/progress.dat"), " 1\r\n 0\r\n");
}

} // namespace

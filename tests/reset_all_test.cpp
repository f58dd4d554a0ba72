// The one list of resets: whatever one run in the process left, every module
// starts the next as the program starts it.
#include "audio/sound.h"
#include "entities/background.h"
#include "entities/messages.h"
#include "flow/settings.h"
#include "flow/status_readout.h"
#include "io/paths.h"
#include "level/loader.h"
#include "main/reset_all.h"
#include "scores/high_scores.h"
#include "support/fixture.h"
#include "world/level_texts.h"
#include "world/pictures.h"
#include "world/presentation.h"
#include "world/world.h"

class ResetAllTest : public GameTest {
  protected:
    ScratchDir dir;
};

TEST_F(ResetAllTest, EveryModuleStartsAsTheProgramStartsIt) {
    Paths::setSaveFolder("saves");
    Settings::overrideForRun({{Settings::optionNamed("fullscreen"), 1}});
    StatusReadout::enabled = false;
    Pictures::sprites[Pic::alien] = solid(4, 4);
    Presentation::on = true;
    Background::scroll = {123.5, 9.0};
    world.player.x = 500;
    world.game.background = 2;
    Messages::spawn(10, 10, "HELLO");
    progress = {7, 900};
    HighScores::highScores[0] = {"ACE", 5000};
    Sound::readPlaylist("a.xm\n");
    resetAll();
    EXPECT_EQ(Paths::settingsFile(), "settings.ini");
    EXPECT_TRUE(Settings::values() == Settings::Values{});
    EXPECT_TRUE(StatusReadout::enabled);
    EXPECT_TRUE(picture(Pic::alien).empty());
    EXPECT_FALSE(Presentation::on);
    EXPECT_EQ(Background::scroll.x, 0.0);
    EXPECT_EQ(Background::scroll.lastTime, 0.0);
    EXPECT_EQ(world.player.x, 0.0);
    EXPECT_EQ(&Background::levelPicture(), &picture(Pic::background));
    EXPECT_EQ(world.messages.count, 0);
    EXPECT_TRUE(LevelTexts::at(0, 5).empty());
    EXPECT_EQ(progress.currentLevel, 0);
    EXPECT_EQ(HighScores::highScores[0].score, 0);
    EXPECT_EQ(Sound::songCount(), 0);
}

// Levels, pauses and menus leave the background's scroll as it is: it lives for
// the whole run.
TEST_F(ResetAllTest, ALevelLoadKeepsTheBackgroundsScroll) {
    Background::scroll = {123.5, 9.0};
    LevelLoader::loadText("BACKGROUND: caves\nALIEN: 10\n");
    EXPECT_EQ(Background::scroll.x, 123.5);
    EXPECT_EQ(Background::scroll.lastTime, 9.0);
}

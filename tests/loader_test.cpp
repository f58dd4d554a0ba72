// The level file's line rules and the loader.
#include "entities/background.h"
#include "entities/obstacles.h"
#include "level/level_lines.h"
#include "level/loader.h"
#include "support/fixture.h"
#include "world/checksum.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

// Checks how level text becomes entities in the world. The first tests use LevelLineReader alone,
// which splits a line into fields and remembers the third one for later lines. The others go
// through the fixture: its load writes the text as level 1 in a scratch folder, makes that the
// current level and runs LevelLoader, after which the test reads the pools of the shared world.
// The x of an entity is the running distance that the lines before it have added up, and its y is
// the value of its own line.
class LoaderTest : public GameTest {
  protected:
    ScratchDir dir;

    void load(const std::string& text) {
        writeTextFile("data/levels/1.dat", text);
        progress.currentLevel = 1;
        LevelLoader::load();
    }
};

} // namespace

TEST(LevelLines, SplitsIntoThreeFieldsAndCarriesTheThird) {
    LevelLineReader reader;
    // Just the first two colons split the line; the one after "out" stays in the text. Blanks
    // around a field are dropped and letters become capitals.
    LevelLine a = reader.read("  Message : 60: Watch out: bombs!  ");
    EXPECT_EQ(a.keyword, "MESSAGE");
    EXPECT_EQ(a.value, "60");
    EXPECT_EQ(a.third, "WATCH OUT: BOMBS!");
    EXPECT_TRUE(a.ownThird);
    // The same reader has to be used for both lines, as it holds the carried field. ownThird tells
    // a carried field from one written on the line.
    LevelLine b = reader.read("BONUS: 200");
    EXPECT_EQ(b.third, "WATCH OUT: BOMBS!");
    EXPECT_FALSE(b.ownThird);
    EXPECT_TRUE(reader.read("PORTAL 120").skipped);
    EXPECT_TRUE(reader.read("    ").skipped);
    // An empty line is not a blank one: it stands for SPACE: 40, while a line of blanks is
    // skipped.
    LevelLine empty = reader.read("");
    EXPECT_EQ(empty.keyword, "SPACE");
    EXPECT_EQ(empty.value, "40");
}

TEST(LevelLines, TabsAreNotBlanksAndOnlyAToZChange) {
    LevelLineReader reader;
    // The tab stays part of the keyword, so this line would not count as a MESSAGE. The two bytes
    // above 0x7F have to come through unchanged, whatever the locale.
    LevelLine line = reader.read("\tmessage: 5: caf\xe9 \xfc");
    EXPECT_EQ(line.keyword, "\tMESSAGE");
    EXPECT_EQ(line.third, "CAF\xe9 \xfc");
}

TEST(LevelLines, FileNamesHaveNoBlank) {
    EXPECT_EQ(levelFileName(5), "data/levels/5.dat");
    EXPECT_EQ(levelFileName(17), "data/levels/17.dat");
    EXPECT_EQ(levelFileName(-2), "data/levels/-2.dat");
}

TEST_F(LoaderTest, TheExampleLevel) {
    // The second BONUS carries the message text, which is no bonus type, and so places nothing.
    // PORTAL 120 has no colon and is skipped.
    load("SPACE: 400\r\nALIEN: 100\r\nBonus : 150 : gem\r\n\r\nMESSAGE: 60: Watch out: bombs!\r\n"
         "BONUS: 200\r\nPORTAL 120\r\n");
    ASSERT_EQ(world.aliens.count, 1);
    EXPECT_EQ(world.aliens[0].x, 400);
    EXPECT_EQ(world.aliens[0].y, 100);
    ASSERT_EQ(world.bonuses.count, 1);
    EXPECT_EQ(world.bonuses[0].type, 2);
    ASSERT_EQ(world.messages.count, 1);
    EXPECT_EQ(world.messages[0].view(), "WATCH OUT: BOMBS!");
    // The distance of 400 plus 40 for the empty line above the message.
    EXPECT_EQ(world.messages[0].x, 440);
    EXPECT_EQ(world.messages[0].y, 60);
    EXPECT_EQ(world.portals.count, 0);
}

TEST_F(LoaderTest, TheRunningDistance) {
    // Blank-only lines move nothing; fractions round to even; the distance can go back.
    load("SPACE: 12.5\nFLAME: 0\n   \nSPACE: 13.5\nFLAME: 0\nSPACE: -100\nFLAME: 0\n\nFLAME: 0\n"
         "space: x\nFLAME: 0");
    ASSERT_EQ(world.flames.count, 5);
    // 12.5 reads as 12 and 13.5 as 14, which gives 12 and 26. Then -100 leads to -74, the empty
    // line adds 40 for -34, and "x" reads as 0, so the last flame stands where the one before it
    // does.
    double xs[] = {12, 26, -74, -34, -34};
    for (int i = 0; i < 5; i++) EXPECT_EQ(world.flames[i].x, xs[i]) << i;
}

TEST_F(LoaderTest, LineEndsOfEveryKindAndNoFinalOne) {
    // A lone \r ends a line, and \r\n is one end, not two; otherwise an empty line would add 40
    // before the second bomb. The \n\n does hold an empty line: 10 + 10 + 40 = 60.
    load("SPACE: 10\rBOMB: 1\nSPACE: 10\r\nBOMB: 2\n\nBOMB: 3");
    ASSERT_EQ(world.bombs.count, 3);
    EXPECT_EQ(world.bombs[0].x, 10);
    EXPECT_EQ(world.bombs[1].x, 20);
    EXPECT_EQ(world.bombs[2].x, 60);
}

TEST_F(LoaderTest, EveryDirectiveReachesItsModule) {
    // The name is in capitals because the fields of a level line are, so "Rock" in the text finds
    // it.
    setObstaclePicture(1, "ROCK", solid(10, 10));
    // The values differ from line to line, so an entity that landed in the wrong pool would show
    // by its y.
    load("alien: 1\nBEAMUP: 2\nBOMB: 3\nBONUS: 4: missile\nBOSS: 5: 40.5\nBMAKER: 6\n"
         "FLAME: 7\nMESSAGE: 8: Ready: go\nOBSTACLE: 9: Rock\nPORTAL: 10\nUNKNOWN: 11\n"
         "ALIEN: top");
    // "top" is not a number and reads as 0, but the alien is still placed.
    EXPECT_EQ(world.aliens.count, 2);
    EXPECT_EQ(world.aliens[1].y, 0);
    EXPECT_EQ(world.beamups[0].y, 2);
    EXPECT_EQ(world.bombs[0].y, 3);
    EXPECT_EQ(world.bonuses[0].type, 4);
    EXPECT_EQ(world.bosses[0].health, 40);
    EXPECT_EQ(world.bubbleMakers[0].y, 6);
    EXPECT_EQ(world.flames[0].y, 7);
    EXPECT_EQ(world.messages[0].view(), "READY: GO");
    EXPECT_EQ(world.obstacles[0].picture, 1);
    EXPECT_EQ(world.obstacles[0].y, 9);
    EXPECT_EQ(world.portals[0].y, 10);
}

TEST_F(LoaderTest, ACarriedTextIsNoBonusType) {
    // HELLO is carried to the second line and matches no bonus, so that line places nothing. The
    // third line brings its own type and works again.
    load("MESSAGE: 1: Hello\nBONUS: 200\nBONUS: 3: health");
    ASSERT_EQ(world.bonuses.count, 1);
    EXPECT_EQ(world.bonuses[0].type, 3);
}

TEST_F(LoaderTest, LoadingResetsEverything) {
    load("ALIEN: 5\nBOMB: 5");
    // The fields get values that a fresh level does not have, so a reset that is left out shows up
    // below.
    world.game.frameCount = 77;
    world.game.gameOver = -1;
    world.game.cameraX = 123;
    world.player.health = 1;
    world.missiles.spawn();
    world.sound.lastFireSoundFrame = 99;
    world.graceFrames = 42;
    load("ALIEN: 6");
    EXPECT_EQ(world.aliens.count, 1);
    EXPECT_EQ(world.bombs.count, 0);
    EXPECT_EQ(world.missiles.count, 0);
    EXPECT_EQ(world.game.frameCount, 0);
    EXPECT_EQ(world.game.gameOver, 0);
    EXPECT_EQ(world.game.cameraX, 0.0);
    EXPECT_EQ(world.player.health, 8);
    EXPECT_EQ(world.sound.lastFireSoundFrame, 0);
    EXPECT_EQ(world.graceFrames, 42); // grace carries from level to level
}

TEST_F(LoaderTest, EveryPoolEmptiesAtALevelLoad) {
    // Going through forEachPool rather than naming the pools means that a pool added there is
    // tested without a change here.
    forEachPool(world, [](const char*, auto& pool) {
        while (!pool.full()) pool.spawn();
    });
    load("");
    forEachPool(world,
                [](const char* name, const auto& pool) { EXPECT_EQ(pool.count, 0) << name; });
}

TEST_F(LoaderTest, AMissingFileIsAnEmptyLevel) {
    load("ALIEN: 5");
    progress.currentLevel = 99;
    // Calls the loader directly, because the fixture's load would write a file and go back to
    // level 1. The alien from the level before must not stay.
    LevelLoader::load();
    EXPECT_EQ(world.aliens.count, 0);
    EXPECT_EQ(world.player.fuel, 5000);
}

TEST_F(LoaderTest, AFullPoolDropsTheRestButTheFileGoesOn) {
    std::string text;
    // 40 bombs for a pool of 32: the last 8 are dropped, and the alien after them is still read.
    for (int i = 0; i < 40; i++) text += "BOMB: 1\n";
    load(text + "ALIEN: 3");
    EXPECT_EQ(world.bombs.count, 32);
    EXPECT_EQ(world.aliens.count, 1);
}

// BACKGROUND names the level's picture and is nothing else to the world: the
// distance, the carried third field and every record stay as without it.
TEST_F(LoaderTest, ABackgroundLineOnlyNamesThePicture) {
    // The % marks where the tested line goes, between the message and a BONUS that carries its
    // text. If the background line changed the carried field, that BONUS could turn out
    // differently.
    const std::string level =
        "SPACE: 100\nMESSAGE: 1: Hello\n%BONUS: 200\nALIEN: 5\nBONUS: 3: gem\n";
    auto with = [&](const std::string& line) {
        std::string text = level;
        text.replace(text.find('%'), 1, line);
        return text;
    };
    load(with(""));
    // The checksum of the level without a background line, which the cases below have to match.
    uint64_t plain = worldChecksum(world);
    Pictures::sprites[Pic::cavesBackground] = solid(800, 480);
    struct Case {
        const char* line;
        const Sprite* shown;
    } cases[] = {
        {"BACKGROUND: caves\n", &picture(Pic::cavesBackground)},
        {"background :  Caves \n", &picture(Pic::cavesBackground)},
        {"BACKGROUND: cave\n", &picture(Pic::background)},
        {"BACKGROUND: night\n", &picture(Pic::background)}, // a theme without its picture
        {"BACKGROUND: caves\nBACKGROUND: nowhere\n", &picture(Pic::cavesBackground)},
        {"BACKGROUND: caves\nBACKGROUND: 300\n", &picture(Pic::cavesBackground)},
    };
    for (const Case& c : cases) {
        load(with(c.line));
        EXPECT_EQ(worldChecksum(world), plain) << c.line;
        // Compares addresses, not pixels: the level must show that very sprite. A name without a
        // theme leaves the earlier choice standing, and a theme without its picture falls back to
        // the plain one.
        EXPECT_EQ(&Background::levelPicture(), c.shown) << c.line;
        // Had the line counted as distance, the alien would not stand at 100.
        EXPECT_EQ(world.aliens[0].x, 100) << c.line;
    }
    load(with(""));
    EXPECT_EQ(&Background::levelPicture(), &picture(Pic::background))
        << "the next level starts plain";
}

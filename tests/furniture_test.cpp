// Level furniture: bonuses, portals and beam-ups, obstacles, messages, background.
#include "support/scene.h"
#include "world/numbers.h"

#include <gtest/gtest.h>

namespace {

// Places level furniture from short level texts, or spawns it straight into its pool, then runs a
// whole frame or just one module's update and checks the pools. All of it works on the one global
// world, so a case that needs an empty pool clears it first. Camera and ship speed are set by hand
// where a position depends on them, after the level is loaded. The background tests build on the
// same fixture but move the headless clock instead, since scrolling goes by elapsed time.
class FurnitureTest : public SceneTest {
  protected:
    void level(const std::string& text) {
        loadLevel(text);
        world.player.y = 200;
    }
};

} // namespace

// Case and blanks count here, unlike in obstacle names: "gem" and " GEM" make nothing at all, not
// a bonus of some default type.
TEST_F(FurnitureTest, BonusTypesMustMatchExactly) {
    level("SPACE: 100000\nPORTAL: 0\n");
    struct Case {
        const char* name;
        int type; // 0: nothing made
    } cases[] = {{"ENERGY", 1}, {"GEM", 2},  {"HEALTH", 3}, {"MISSILE", 4}, {"gem", 0},
                 {"Gem", 0},    {"GEMS", 0}, {"", 0},       {" GEM", 0}};
    for (const Case& c : cases) {
        world.bonuses.clear();
        Bonuses::spawn(5, 5, c.name);
        if (c.type == 0) {
            EXPECT_EQ(world.bonuses.count, 0) << c.name;
        } else {
            ASSERT_EQ(world.bonuses.count, 1) << c.name;
            EXPECT_EQ(world.bonuses[0].type, c.type);
        }
    }
    // The last case left the pool empty, so 256 of these 300 fit and the other 44 are dropped
    // without harm to those already there.
    for (int i = 0; i < 300; i++) Bonuses::spawn(i, 5, "GEM");
    EXPECT_EQ(world.bonuses.count, 256);
}

TEST_F(FurnitureTest, AnEmptyLevelGetsAFallbackPortalInItsFirstFrame) {
    level("");
    updates(1);
    ASSERT_EQ(world.portals.count, 1);
    EXPECT_EQ(world.portals[0].x, 1000);
    EXPECT_EQ(world.portals[0].y, 120);
}

TEST_F(FurnitureTest, TheFallbackPortalStandsAThousandPixelsAhead) {
    level("BOSS: 100: 5\n");
    struct Case {
        double camera;
        // The place is camera + 1000 rounded to a whole pixel, halves going to the even one:
        // 1010.5 gives 1010, but 1011.5 gives 1012.
        double x;
    } cases[] = {{10.5, 1010}, {11.5, 1012}, {-3, 997}};
    for (const Case& c : cases) {
        world.portals.clear();
        // A living boss holds the fallback back, so the level's own boss has to go before the
        // update.
        world.bosses.clear();
        world.game.cameraX = c.camera;
        Portals::update();
        ASSERT_EQ(world.portals.count, 1);
        EXPECT_EQ(world.portals[0].x, c.x) << c.camera;
    }
}

TEST_F(FurnitureTest, NoFallbackWhileABossOrAnObstacleLives) {
    for (const char* text : {"SPACE: 5000\nBOSS: 100: 5\n", "SPACE: 5000\nOBSTACLE: 100: rock\n"}) {
        level(text);
        updates(3);
        EXPECT_EQ(world.portals.count, 0) << text;
    }
}

TEST_F(FurnitureTest, APassedPortalIsReplacedInTheNextUpdateWhenTheWayIsClear) {
    level("PORTAL: 0\n");
    world.game.cameraX = 64; // its last column, 63, has gone past
    // This update only removes the old portal. The fallback comes with the next one, at 64 + 1000
    // = 1064.
    Portals::update();
    EXPECT_EQ(world.portals.count, 0);
    Portals::update();
    ASSERT_EQ(world.portals.count, 1);
    EXPECT_EQ(world.portals[0].x, 1064);
}

TEST_F(FurnitureTest, PoolLimitsOfPortalsAndBeamups) {
    std::string text;
    for (int i = 0; i < 40; i++) text += "PORTAL: 0\nBEAMUP: 0\n";
    level(text);
    EXPECT_EQ(world.portals.count, 8);
    EXPECT_EQ(world.beamups.count, 32);
}

TEST_F(FurnitureTest, ObstacleNamesMatchInAnyCaseTheLastOneWinning) {
    setObstaclePicture(3, "ROCK", solid(8, 8));
    // The blank at the end makes this a different name, so rOcK finds picture 3 although 4 was set
    // later. The unknown pebble and the empty name place nothing.
    setObstaclePicture(4, "ROCK ", solid(8, 8));
    level("SPACE: 5000\nOBSTACLE: 10: rOcK\nOBSTACLE: 10: pebble\nOBSTACLE: 10:\n");
    ASSERT_EQ(world.obstacles.count, 1);
    EXPECT_EQ(world.obstacles[0].picture, 3);
}

TEST_F(FurnitureTest, TheListIsReadLineByLineAsWritten) {
    Pictures::freeAll();
    // CR LF, LF and a lone CR each end a line, and "last" counts without an ending: five entries,
    // numbered from 1, the third one empty.
    writeTextFile("data/gfx/obstacles/list.dat", "Rock\r\nrock\n\nwall \rlast");
    writeBmpFile("data/gfx/obstacles/Rock.bmp", solid(5, 6));
    writeBmpFile("data/gfx/obstacles/.bmp", solid(7, 7));
    Pictures::loadAll();
    ASSERT_EQ(Pictures::obstacleCount, 5);
    EXPECT_EQ(Pictures::obstacleNames[1], "ROCK");
    EXPECT_EQ(obstaclePicture(1).width, 5);
    EXPECT_TRUE(obstaclePicture(2).empty()); // rock.bmp: no such file
    EXPECT_EQ(Pictures::obstacleNames[3], "");
    EXPECT_EQ(obstaclePicture(3).width, 7);
    EXPECT_EQ(Pictures::obstacleNames[4], "WALL ");
    // Names are compared in upper case, so Rock and rock are the same here and the later entry
    // wins, even though it has no picture.
    EXPECT_EQ(Obstacles::findPicture("ROCK"), 2);
}

TEST_F(FurnitureTest, TheTableTakesThirtyTwoPictures) {
    Pictures::freeAll();
    std::string list;
    for (int i = 0; i < 40; i++) list += "p" + std::to_string(i) + "\n";
    writeTextFile("data/gfx/obstacles/list.dat", list);
    Pictures::loadAll();
    EXPECT_EQ(Pictures::obstacleCount, 32);
    // p0 is entry 1, so P31 is the last of the 32 kept. P33 would have been entry 34, and 0 means
    // not found.
    EXPECT_EQ(Obstacles::findPicture("P33"), 0);
}

TEST_F(FurnitureTest, AKnockedObstacleFallsFasterEveryFrame) {
    level("SPACE: 300\nOBSTACLE: 100: rock\nOBSTACLE: 480: rock\n");
    world.obstacles[0].falling = -1;
    // The steps are 0.4, 0.8 and 1.2: each update falls 0.4 further than the one before.
    double expected[] = {100.4, 101.2, 102.4};
    for (double y : expected) {
        Obstacles::update();
        EXPECT_NEAR(world.obstacles[0].y, y, 1e-9);
    }
    EXPECT_EQ(world.obstacles.count, 1); // the one at 480 went in the first update
}

TEST_F(FurnitureTest, AnObstacleGoesOnlyOnceItsLastColumnHasPassed) {
    level("OBSTACLE: 100: rock\n");
    world.game.cameraX = 47;
    Obstacles::update();
    EXPECT_EQ(world.obstacles.count, 1);
    // At 47 the last column is still on the screen's left edge; the slightest step beyond that
    // removes the obstacle.
    world.game.cameraX = 47.01;
    Obstacles::update();
    EXPECT_EQ(world.obstacles.count, 0);
}

TEST_F(FurnitureTest, MessagesDriftAtHalfSpeedOnlyWhileOnTheScreen) {
    level("");
    world.player.vx = 2;
    struct Case {
        double x;
        int length;
        // A character is 8 pixels wide, so a message's right end is x + 8 * length. At 0 the
        // message is removed (-24 + 24), at 1 it stays but stands still (-23 + 24), at 2 it drifts
        // by half of vx, here 1. On the right, 798 still moves and 799 does not.
        bool stays;
        double after;
    } cases[] = {{799, 3, true, 799}, {798, 3, true, 799}, {-23, 3, true, -23}, {-22, 3, true, -21},
                 {-24, 3, false, 0},  {5, 0, true, 6},     {1, 0, true, 1},     {0, 0, false, 0}};
    for (const Case& c : cases) {
        world.messages.clear();
        Messages::spawn(0, 10, std::string(c.length, 'A'));
        world.messages[0].x = c.x;
        world.game.cameraX = 0;
        Messages::update();
        if (!c.stays) {
            EXPECT_EQ(world.messages.count, 0) << c.x;
        } else {
            ASSERT_EQ(world.messages.count, 1) << c.x;
            EXPECT_EQ(world.messages[0].x, c.after) << c.x;
        }
    }
}

TEST_F(FurnitureTest, MessagesStandStillInTheFirstFrameAndTheNinthIsIgnored) {
    std::string text;
    for (int i = 0; i < 9; i++) text += "MESSAGE: 10: hello " + std::to_string(i) + "\n";
    level(text);
    EXPECT_EQ(world.messages.count, 8);
    updates(1);
    EXPECT_EQ(world.messages[0].x, 0);
    updates(1);
    EXPECT_EQ(world.messages[0].x, 0.3); // half the ship's first speed, 0.6
}

// However long, a line's text is the message's whole, in every message; a copy
// of the world keeps them.
TEST_F(FurnitureTest, AMessageKeepsItsWholeText) {
    // The "-" and "!" mark where the parts meet and end, so a cut or shifted text would show; the
    // short messages on both sides would show a spill into a neighbour.
    std::string longText = std::string(300, 'a') + "-" + std::string(5000, 'b') + "!";
    level("MESSAGE: 10: short\nMESSAGE: 20: " + longText + "\nMESSAGE: 30: end\n");
    World copy = world;
    ASSERT_EQ(copy.messages.count, 3);
    EXPECT_EQ(copy.messages[0].view(), "SHORT");
    EXPECT_EQ(copy.messages[1].view(), upperCase(longText));
    EXPECT_EQ(copy.messages[2].view(), "END");
}

TEST_F(FurnitureTest, MessagesAreDrawnInBlackOnTop) {
    level("MESSAGE: 100: I\n");
    Image& screen = Platform::screen();
    // On a white screen, black pixels can only come from the draw. Camera -50 puts the message at
    // column 50, where the loops count its first character's 8 by 8 cell.
    std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueWhite);
    world.game.cameraX = -50;
    Messages::draw();
    int black = 0;
    for (int y = 100; y < 108; y++)
        for (int x = 50; x < 58; x++) black += screen.row(y)[x] == opaqueBlack;
    EXPECT_GT(black, 5);
}

class BackgroundTest : public FurnitureTest {
  protected:
    void SetUp() override {
        FurnitureTest::SetUp();
        Pictures::sprites[Pic::background] = solid(800, 480, 0xFF204060);
        Headless::advance(10); // a clock at 0 would read as "no reading yet"
    }
};

// At vx 2 the scroll is 2 * 0.1 * 40 = 8 pixels a second, or 0.2 in 25 ms. The first draw only
// takes the clock reading; the second goes from 0 to -0.2 and wraps by 800 to 799.8.
TEST_F(BackgroundTest, ScrollsATenthOfTheLevelAtFortyFramesASecond) {
    world.player.vx = 2;
    Background::draw();
    EXPECT_EQ(Background::scroll.x, 0.0);
    Headless::advance(0.025);
    Background::draw();
    EXPECT_NEAR(Background::scroll.x, 799.8, 1e-9);
    Headless::advance(0.025);
    Background::draw();
    EXPECT_NEAR(Background::scroll.x, 799.6, 1e-9);
}

TEST_F(BackgroundTest, ALongPauseJumpsAndLeavesPartOfTheScreenUnpainted) {
    world.player.vx = 4;
    Background::draw();
    Headless::advance(100);
    // At vx 4 it is 16 pixels a second, 1600 in 100 s. A draw adds the width of 800 only once, so
    // the scroll is still negative afterwards.
    Background::draw(); // 0 - 1600 + 800
    EXPECT_NEAR(Background::scroll.x, -800, 1e-9);
    Image& screen = Platform::screen();
    std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueBlack);
    Headless::advance(0.025);
    Background::draw(); // -800.4, then + 800
    EXPECT_NEAR(Background::scroll.x, -0.4, 1e-9);
    EXPECT_NE(screen.row(10)[100], opaqueBlack);
}

TEST_F(BackgroundTest, ItIsBlendedAtOpacity150) {
    world.player.vx = 0;
    Image& screen = Platform::screen();
    // Over black the old pixel adds nothing, so the result is the background's colour alone,
    // scaled and rounded down.
    std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueBlack);
    Background::draw();
    // 0x20 * 151 / 256 = 18, 0x40 * 151 / 256 = 37, 0x60 * 151 / 256 = 56
    EXPECT_EQ(screen.row(240)[400], 0xFF122538u);
}

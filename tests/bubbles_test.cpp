// Bubbles and their makers: release, drift, sticking, hurting, popping.
#include "support/scene.h"

#include <gtest/gtest.h>

namespace {

class BubbleTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        world.player.y = 0;
    }
    void level(const std::string& text) {
        loadLevel(text + "SPACE: 100000\nPORTAL: 0\n");
        world.player.y = 200;
        Headless::setHeld(Scan::up, false);
    }
    Bubble place(double x, double y, double vx, double vy) {
        Bubble* b = world.bubbles.spawn();
        *b = {vx, vy, x, y, 0};
        return *b;
    }
};

} // namespace

TEST_F(BubbleTest, MakersReleaseEveryThirtySecondFrameWithThreeRandomNumbers) {
    level("SPACE: 600\nBMAKER: 300\nSPACE: 5000\nBMAKER: 100\n");
    updates(31);
    EXPECT_EQ(world.bubbles.count, 0);
    updates(1);
    ASSERT_EQ(world.bubbles.count, 2); // the far one too
    // Frames 1 to 31 drew one number each for the music; then the first bubble's three.
    Random r{};
    for (int i = 0; i < 31; i++) nextRandom(r);
    double r1 = nextRandom(r), r2 = nextRandom(r), r3 = nextRandom(r);
    const Bubble& b = world.bubbles[0];
    EXPECT_EQ(b.vx, -r1 * 2.0);
    EXPECT_EQ(b.vy, (r2 - r3) * 2.0);
    EXPECT_EQ(b.x, 600 + 8);
    EXPECT_EQ(b.y, 300 + 8);
    updates(32);
    EXPECT_EQ(world.bubbles.count, 4);
}

TEST_F(BubbleTest, SpeedsStayInTheirRanges) {
    level("SPACE: 600\nBMAKER: 200\n");
    for (int i = 0; i < 200; i++) Bubbles::spawn(600, 200);
    for (const Bubble& b : world.bubbles) {
        EXPECT_LE(b.vx, 0);
        EXPECT_GT(b.vx, -2);
        EXPECT_GT(b.vy, -2);
        EXPECT_LT(b.vy, 2);
    }
}

TEST_F(BubbleTest, ABubbleStopsDeadOnAnObstacleAndStays) {
    level("SPACE: 500\nOBSTACLE: 300: rock\n");
    place(560, 310, -1.5, 0.5);
    updates(20);
    ASSERT_EQ(world.bubbles.count, 1);
    const Bubble& b = world.bubbles[0];
    EXPECT_EQ(b.vx, 0);
    EXPECT_EQ(b.vy, 0);
    double x = b.x;
    updates(20);
    EXPECT_EQ(world.bubbles[0].x, x);
    EXPECT_LT(x, 548.5); // it touched the rock, whose right edge is at 547
}

// Obstacles are looked up by columns of x that wrap round every 4096 pixels:
// one far along the level, or one a whole round from another, is still met.
TEST_F(BubbleTest, ItStopsOnObstaclesAnywhereAlongTheLevel) {
    level("SPACE: 300\nOBSTACLE: 300: rock\nSPACE: 4096\nOBSTACLE: 300: rock\n"
          "SPACE: 20000\nOBSTACLE: 0: floor\n");
    // Rocks (48 x 48) at x 300 and 4396, y 300; a floor (400 x 40) at x 24396, y 0.
    // The bubble (24 x 24) moves 1 to the left before the test.
    struct Case {
        double x, y;
        bool stops;
    } cases[] = {{340, 310, true},   {4436, 310, true}, {4444, 340, true}, {4373, 340, false},
                 {8512, 310, false}, {24796, 10, true}, {24374, 10, true}, {24996, 10, false}};
    // One bubble alone looks at every obstacle; many at once look them up.
    for (const Case& c : cases) {
        world.bubbles.clear();
        place(c.x, c.y, -1, 0);
        updates(1);
        ASSERT_EQ(world.bubbles.count, 1);
        EXPECT_EQ(world.bubbles[0].vx == 0, c.stops) << "alone at " << c.x << "," << c.y;
    }
    world.bubbles.clear();
    for (int round = 0; round < 4; round++)
        for (const Case& c : cases) place(c.x, c.y, -1, 0);
    updates(1);
    ASSERT_EQ(world.bubbles.count, 4 * 8);
    for (int i = 0; i < world.bubbles.count; i++) {
        const Case& c = cases[i % 8];
        EXPECT_EQ(world.bubbles[i].vx == 0, c.stops) << "together at " << c.x << "," << c.y;
    }
}

TEST_F(BubbleTest, ItBouncesOffTheEdges) {
    level("");
    place(600, 1, 0, -3);
    updates(1);
    EXPECT_EQ(world.bubbles[0].y, 0);
    EXPECT_EQ(world.bubbles[0].vy, 3);
}

TEST_F(BubbleTest, TouchingTheShipHurtsEveryFrameButLeavesTheBubble) {
    level("");
    world.graceFrames = 0;
    place(10, 200, 0, 0);
    int lost = 0;
    for (int i = 0; i < 30; i++) {
        int before = world.player.health;
        world.bubbles[0].x = world.player.x + 10; // keep it on the ship
        world.bubbles[0].y = world.player.y;
        updates(1);
        lost += before - world.player.health;
    }
    EXPECT_EQ(lost, 0); // within the grace time every hit is lost
    world.graceFrames = 100;
    world.bubbles[0].x = world.player.x + 10;
    world.bubbles[0].y = world.player.y;
    updates(1);
    EXPECT_EQ(world.player.health, 7);
    EXPECT_EQ(world.bubbles.count, 1);
}

TEST_F(BubbleTest, PoppedByAMissileItIsStillDrawnAndCanStillHurt) {
    level("");
    place(400, 100, 0, 0);
    Missiles::spawn(390, 110, 12);
    updates(1);
    ASSERT_EQ(world.bubbles.count, 1);
    EXPECT_NE(world.bubbles[0].popped, 0);
    world.bubbles[0].x = world.player.x;
    world.bubbles[0].y = world.player.y;
    updates(1);
    EXPECT_EQ(world.bubbles.count, 0);
    EXPECT_EQ(world.player.health, 7);
}

TEST_F(BubbleTest, PoolsHaveTheirLimits) {
    std::string makers;
    for (int i = 0; i < 20; i++) makers += "BMAKER: 100\n";
    level(makers);
    EXPECT_EQ(world.bubbleMakers.count, 16);
    for (int i = 0; i < 300; i++) Bubbles::spawn(5000, 100);
    EXPECT_EQ(world.bubbles.count, 256);
}

TEST_F(BubbleTest, BubblesAndMakersLeftBehindGo) {
    level("BMAKER: 100\n");
    place(-200, 100, 0, 0);
    world.game.cameraX = 40;
    updates(1);
    EXPECT_EQ(world.bubbleMakers.count, 0);
    EXPECT_EQ(world.bubbles.count, 0);
}

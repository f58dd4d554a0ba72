// Missiles: flight, every target under the point, leaving the screen.
#include "audio/sound.h"
#include "entities/missiles.h"
#include "platform/headless/silent.h"
#include "support/scene.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

class MissileTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        loadLevel("SPACE: 100000\nPORTAL: 0\n");
        world.player.y = 300;
        // As the game's pictures are: the missiles read their bits.
        for (Sprite& s : Pictures::sprites) indexSprite(s);
    }
    Missile& only() { return world.missiles[0]; }
};

} // namespace

TEST_F(MissileTest, SpawnsAreDroppedWhenFullOrStill) {
    Missiles::spawn(10, 10, 0.0);
    EXPECT_EQ(world.missiles.count, 0);
    Missiles::spawn(10, 10, -0.5);
    EXPECT_EQ(world.missiles.count, 1);
    for (int i = 0; i < 1100; i++) Missiles::spawn(i, 5, 1.0);
    EXPECT_EQ(world.missiles.count, 1024);
    EXPECT_EQ(world.missiles[1023].x, 1022);
}

TEST_F(MissileTest, OneMissileHitsEveryTargetUnderItsPoint) {
    world.aliens.spawn();
    world.aliens[0] = {0, 300, 100, 0};
    world.aliens.spawn();
    world.aliens[1] = {0, 290, 95, 0};
    Missiles::spawn(295, 110, 10);
    Missiles::update();
    EXPECT_NE(world.aliens[0].dead, 0);
    EXPECT_NE(world.aliens[1].dead, 0);
    EXPECT_EQ(world.missiles.count, 0);
    ASSERT_EQ(world.bursts.count, 2);
    EXPECT_EQ(world.bursts[0].x, 305);
    EXPECT_EQ(world.bursts[0].y, 110);
}

TEST_F(MissileTest, ABombAndAnObstacleUnderOnePointBothFeelIt) {
    *world.bombs.spawn() = {300, 100, 0};
    *world.obstacles.spawn() = {1, 0, 0, 290, 90, 0};
    Missiles::spawn(300, 110, 5);
    Missiles::update();
    EXPECT_NE(world.bombs[0].triggered, 0);
    EXPECT_EQ(world.bursts.count, 1);
    ASSERT_EQ(world.damageMarks.count, 1);
    EXPECT_EQ(world.damageMarks[0].x, 305);
    EXPECT_EQ(world.damageMarks[0].y, 110 - 8);
    EXPECT_EQ(world.obstacles[0].falling, 0);
}

// Only the targets near the screen are listed for the missiles there; one far
// off (none in play) still meets what is there, in the same order.
TEST_F(MissileTest, FarOffItStillHitsWhatIsThere) {
    struct Case {
        double x, y;
    } cases[] = {{300, 2000}, {300, -3000}, {9000, 100}, {-9000, 100}, {1e12, 1e12}};
    for (const Case& c : cases) {
        world.aliens.clear(), world.bombs.clear(), world.bursts.clear();
        *world.aliens.spawn() = {0, 300, 100, 0}; // on the screen
        *world.aliens.spawn() = {0, c.x, c.y, 0};
        *world.bombs.spawn() = {c.x, c.y, 0};
        Missiles::spawn(0, 0, 10);
        world.missiles[0] = {10, c.x, c.y + 10, 0};
        Missiles::update();
        EXPECT_EQ(world.aliens[0].dead, 0) << c.x << "," << c.y;
        EXPECT_NE(world.aliens[1].dead, 0) << c.x << "," << c.y;
        EXPECT_NE(world.bombs[0].triggered, 0) << c.x << "," << c.y;
        ASSERT_EQ(world.bursts.count, 2) << c.x << "," << c.y;
    }
}

TEST_F(MissileTest, TwoMissilesOnABossTakeTwo) {
    *world.bosses.spawn() = {10, 0, 400, 100, 0};
    Missiles::spawn(395, 150, 10);
    Missiles::spawn(395, 160, 10);
    Missiles::update();
    EXPECT_EQ(world.bosses[0].health, 8);
    EXPECT_EQ(world.bursts.count, 2);
}

// From the picture's bits, and from its pixels when it has no bits.
TEST_F(MissileTest, TransparentPixelsLetItPass) {
    for (bool indexed : {true, false}) {
        Sprite& alien = Pictures::sprites[Pic::alien];
        alien.row(10)[10] = colorKey;
        alien.row(10)[11] = colorKey;
        indexSprite(alien);
        if (!indexed) alien.solid.clear();
        world.aliens.clear();
        world.missiles.clear();
        *world.aliens.spawn() = {0, 300, 100, 0};
        Missiles::spawn(300, 110, 10);
        Missiles::spawn(301, 110, 10);
        Missiles::update();
        EXPECT_EQ(world.aliens[0].dead, 0) << indexed;
        EXPECT_EQ(world.missiles.count, 2) << indexed;
    }
}

TEST_F(MissileTest, ItHitsTheShipWithoutABurst) {
    world.player.x = 500;
    Missiles::spawn(560, 310, -6);
    Missiles::spawn(560, 310, -14);
    Missiles::update();
    EXPECT_NE(world.player.hitFlag, 0);
    EXPECT_EQ(world.missiles.count, 1); // the slower one is still short of the ship
    EXPECT_EQ(world.bursts.count, 0);
}

TEST_F(MissileTest, LeavingTheScreen) {
    struct Case {
        double x, vx;
        bool stays;
    } cases[] = {{798, 1, true}, {798, 1.5, false}, {1, -1, true}, {1, -1.5, false}};
    for (const Case& c : cases) {
        world.missiles.clear();
        *world.missiles.spawn() = {c.vx, c.x, 400, 0};
        Missiles::update();
        EXPECT_EQ(world.missiles.count == 1, c.stays) << c.x << " " << c.vx;
    }
}

TEST_F(MissileTest, DrawnAsAStreakOneFrameLong) {
    Image& screen = Platform::screen();
    std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueWhite);
    world.game.cameraX = 100;
    *world.missiles.spawn() = {16, 400, 200, 0};
    Missiles::draw();
    for (int x = 280; x < 310; x++)
        EXPECT_EQ(screen.row(200)[x] == opaqueBlack, x >= 284 && x <= 300) << x;
}

// The point is rounded to the pixel grid: the first and last rows and columns
// of a picture are hit, the pixels beside them not, whatever other missiles fly
// elsewhere at the same time.
TEST_F(MissileTest, ThePicturesEdgesAreHitAndNotBeyond) {
    struct Case {
        double x, y; // before the missile's move of 10 to the right
        bool hits;
    } cases[] = {{290, 110, true},    {321, 110, true},    {289.4, 110, false}, {322, 110, false},
                 {300, 100, true},    {300, 131, true},    {300, 99.4, false},  {300, 132, false},
                 {289.5, 99.5, true}, {321.4, 131.4, true}};
    for (bool others : {false, true}) {
        for (const Case& c : cases) {
            world.aliens.clear();
            world.missiles.clear();
            *world.aliens.spawn() = {0, 300, 100, 0}; // 32 x 32 from (300, 100)
            if (others) Missiles::spawn(500, 400, 10), Missiles::spawn(40, 20, 10);
            if (Missile* m = world.missiles.spawn()) *m = {10, c.x, c.y, no};
            Missiles::update();
            EXPECT_EQ(world.aliens[0].dead != 0, c.hits) << c.x << "," << c.y << " " << others;
        }
    }
}

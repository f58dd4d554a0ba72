// Aliens: bouncing, firing, bombs, and the gem they leave.
#include "support/scene.h"
#include "world/world.h"

#include <gtest/gtest.h>

namespace {

// Plays short levels written as text and checks what aliens do after a set number of updates:
// turning at the edges, shooting, dying, setting off bombs and filling their pool. Each test loads
// its level first and only then overwrites the ship, camera or frame count in the global world,
// steps it, and reads the pools. An entry's x is the sum of the SPACE lines before it; the number
// after ALIEN is its y.
class AlienTest : public SceneTest {
  protected:
    void SetUp() override { SceneTest::SetUp(); }
};

} // namespace

// A start at 470 is below the lowest place for a picture 32 high, so the first update puts the
// alien at 448 and turns it upward; the second moves it by 2.
TEST_F(AlienTest, BouncesBetweenTopAndBottom) {
    loadLevel("SPACE: 300\nALIEN: 470\nSPACE: 100000\nPORTAL: 0\n");
    updates(1);
    EXPECT_EQ(world.aliens[0].y, 480 - 32);
    EXPECT_EQ(world.aliens[0].vy, -2);
    updates(1);
    EXPECT_EQ(world.aliens[0].y, 446);
}

TEST_F(AlienTest, FiresEveryTwelfthFrameTowardsTheShip) {
    loadLevel("SPACE: 300\nALIEN: 100\nSPACE: 100000\nPORTAL: 0\n");
    world.player.y = 300;
    std::vector<int> shots;
    for (int frame = 1; frame <= 36; frame++) {
        int before = world.missiles.count;
        updates(1);
        if (world.missiles.count > before) shots.push_back(frame);
    }
    EXPECT_EQ(shots, (std::vector<int>{12, 24, 36}));
    const Missile& m = world.missiles[world.missiles.count - 1];
    EXPECT_EQ(m.vx, -6);
    EXPECT_EQ(m.x, 300 - 6 - 6); // 6 before its left edge, then one move
}

TEST_F(AlienTest, FiresRightOnceThePlayerHasPassedAndNotWhenLevel) {
    loadLevel("ALIEN: 100\nSPACE: 100000\nPORTAL: 0\n");
    world.player.y = 300;
    world.player.x = -50;
    world.game.cameraX = -400;
    // With 11 here and 23 below, the next update is the 12th and then the 24th, each a firing one.
    world.game.frameCount = 11;
    updates(1);
    ASSERT_EQ(world.missiles.count, 1);
    EXPECT_EQ(world.missiles[0].vx, -6);
    // Emptied so that index 0 is the second shot. The ship, left of the alien at 0 before, is now
    // right of it at -100.
    world.missiles.clear();
    world.aliens[0].x = -100;
    world.game.cameraX = -200;
    world.game.frameCount = 23;
    updates(1);
    ASSERT_EQ(world.missiles.count, 1);
    EXPECT_EQ(world.missiles[0].vx, 6);
    EXPECT_EQ(world.missiles[0].x, -100 + 32 + 6 + 6);
}

TEST_F(AlienTest, NoShotsFromBeyondTheRightEdge) {
    loadLevel("SPACE: 934\nALIEN: 100\nSPACE: 100000\nPORTAL: 0\n");
    world.player.y = 300;
    // Twelve updates reach the first firing frame, so only the alien's position holds the shot
    // back.
    updates(12);
    EXPECT_EQ(world.missiles.count, 0); // x - cameraX was 934 - 0 = 934 >= 800
}

TEST_F(AlienTest, AHitAlienDropsItsGemInTheNextFrame) {
    loadLevel("SPACE: 300\nALIEN: 100\nSPACE: 100000\nPORTAL: 0\n");
    world.player.y = 300;
    // The first move takes the missile from 290 to 302, inside the alien's 300 to 331.
    Missiles::spawn(290, 112, 12);
    updates(1);
    EXPECT_NE(world.aliens[0].dead, 0);
    EXPECT_EQ(world.bonuses.count, 0);
    updates(1);
    EXPECT_EQ(world.aliens.count, 0);
    ASSERT_EQ(world.bonuses.count, 1);
    EXPECT_EQ(world.bonuses[0].type, 2);
    EXPECT_EQ(world.bonuses[0].x, 300);
    EXPECT_EQ(world.bonuses[0].y, 104); // it moved once more before dropping it
}

TEST_F(AlienTest, ABombItTouchesExplodesInTheSameFrame) {
    loadLevel("SPACE: 300\nALIEN: 100\nBOMB: 130\nBOMB: 120\nSPACE: 100000\nPORTAL: 0\n");
    world.player.y = 300;
    updates(1);
    EXPECT_EQ(world.bombs.count, 0);
    EXPECT_EQ(world.explosions.count, 2);
    EXPECT_NE(world.aliens[0].dead, 0); // and the fire ball takes the alien
}

TEST_F(AlienTest, AnAlienLeftBehindStillLeavesAGem) {
    loadLevel("ALIEN: 100\nSPACE: 100000\nPORTAL: 0\n");
    world.player.y = 300;
    world.game.cameraX = 32; // its last column is left of the screen's first
    updates(1);
    EXPECT_EQ(world.aliens.count, 0);
    EXPECT_EQ(world.bonuses.count, 0); // the gem, no wider, went in the same frame
}

TEST_F(AlienTest, TheSixtyFifthIsIgnored) {
    std::string level;
    // The alien pool holds 64, so the last 6 of these 70 are dropped.
    for (int i = 0; i < 70; i++) level += "ALIEN: 10\n";
    loadLevel(level);
    EXPECT_EQ(world.aliens.count, 64);
}

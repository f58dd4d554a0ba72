// Bosses: waiting, bouncing, keeping pace, firing, the spiral of gems, the bar.
#include "support/scene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The ship's height is set after the level is loaded, so that the loading cannot undo it.
class BossTest : public SceneTest {
  protected:
    void level(const std::string& text) {
        loadLevel(text);
        world.player.y = 200;
    }
};

} // namespace

TEST_F(BossTest, WaitsUnseenUntilItsLeftEdgeReachesTheScreen) {
    level("SPACE: 800\nBOSS: 100: 5\n");
    updates(1);
    EXPECT_EQ(world.bosses[0].y, 100); // 800 - 0 > 799: it waits
    EXPECT_EQ(world.missiles.count, 0);
    // One pixel is enough: 800 - 1 = 799 is the screen's last column, and the boss starts moving,
    // 0.1 down in its first frame.
    world.game.cameraX = 1;
    updates(1);
    EXPECT_DOUBLE_EQ(world.bosses[0].y, 100.1);
}

TEST_F(BossTest, ItFiresEveryEighthFrameWhereverTheShipIs) {
    level("SPACE: 500\nBOSS: 100: 5\n");
    std::vector<int> shots;
    // Shots are told by the count going up. The first has gone only 16 * 8 = 128 pixels left by
    // frame 24, so none leaves the screen and hides a new one.
    for (int frame = 1; frame <= 24; frame++) {
        int before = world.missiles.count;
        updates(1);
        if (world.missiles.count > before) shots.push_back(frame);
    }
    EXPECT_EQ(shots, (std::vector<int>{8, 16, 24}));
    EXPECT_EQ(world.missiles[0].vx, -8);
}

TEST_F(BossTest, ItBouncesBackToItsHeightWithoutLoss) {
    level("SPACE: 500\nBOSS: 300: 5\n");
    // Heights grow downwards, so the lowest point is the greatest y. Both start beyond what can be
    // reached, so that the first value seen replaces them.
    double lowest = 0, highest = 1000;
    for (int i = 0; i < 400; i++) {
        updates(1);
        lowest = std::max(lowest, world.bosses[0].y);
        // The first frames are left out because the boss starts at 300 itself, which would meet
        // the check below without any bounce.
        if (i > 100) highest = std::min(highest, world.bosses[0].y);
    }
    // The screen's height less the boss's, 368: it turns exactly when its lower edge meets the
    // bottom.
    EXPECT_EQ(lowest, 480 - 112);
    EXPECT_NEAR(highest, 300, 2);
}

TEST_F(BossTest, ItDriftsInAndKeepsPace) {
    level("SPACE: 700\nBOSS: 100: 5\n");
    world.player.x = 0;
    world.game.cameraX = 0;
    updates(1);
    EXPECT_EQ(world.bosses[0].x, 700); // its right edge at 828 is not yet left of 720
    // Its right edge is now at 580 + 128 = 708, left of 720, so it moves along with the ship.
    world.bosses[0].x = 580;
    world.game.cameraX = 0;
    world.player.vx = 2;
    // Kept before the update, which may change the ship's speed: the boss goes by the speed from
    // before it.
    double vx = world.player.vx;
    updates(1);
    EXPECT_EQ(world.bosses[0].x, 580 + vx); // the ship's speed of the previous frame
}

TEST_F(BossTest, WithNoHealthItBurstsIntoASpiralOf65Gems) {
    level("SPACE: 600\nBOSS: 100: 0\n");
    updates(1);
    EXPECT_EQ(world.bosses.count, 0);
    ASSERT_EQ(world.bonuses.count, 65);
    // The middle of a boss of 128 by 112. It still moves 0.1 in the frame it bursts, so the height
    // is 156.1, rounded to 156.
    int cx = 600 + 64, cy = static_cast<int>(std::nearbyint(100.1 + 56));
    EXPECT_EQ(world.bonuses[0].x, cx);
    EXPECT_EQ(world.bonuses[0].y, cy);
    // A gem lies at 8 times its angle from the middle. The first step, an eighth of pi, gives
    // (2.9, 1.2), rounded to (3, 1); the last, 8 pi, gives (201, 0).
    EXPECT_EQ(world.bonuses[1].x, cx + 3);
    EXPECT_EQ(world.bonuses[1].y, cy + 1);
    EXPECT_EQ(world.bonuses[64].x, cx + 201);
    EXPECT_EQ(world.bonuses[64].y, cy);
    for (const Bonus& b : world.bonuses) EXPECT_EQ(b.type, 2);
    EXPECT_EQ(Silent::playsOf(Sound::explodeSample), 1);
}

TEST_F(BossTest, TheThirdMissileFinishesItAndTheGemsComeNextUpdate) {
    level("SPACE: 600\nBOSS: 100: 3\n");
    // At speed 12 they go from 590 to 602 and are all inside the boss, which begins at 600, in the
    // same update.
    for (int i = 0; i < 3; i++) Missiles::spawn(590, 150 + i, 12);
    updates(1);
    ASSERT_EQ(world.bosses.count, 1);
    // Health is looked at before the missiles hit, so a boss shot down to 0 stays for the rest of
    // the update and bursts in the next.
    EXPECT_EQ(world.bosses[0].health, 0);
    EXPECT_EQ(world.bonuses.count, 0);
    updates(1);
    EXPECT_EQ(world.bosses.count, 0);
    EXPECT_EQ(world.bonuses.count, 65);
}

TEST_F(BossTest, ANearlyFullBonusPoolCutsTheSpiralShort) {
    level("SPACE: 600\nBOSS: 100: 0\n");
    // Fills 250 of the 256 places, far from the ship and the boss. Only 6 of the 65 gems find
    // room, and the rest are left out.
    for (int i = 0; i < 250; i++) Bonuses::spawn(100000, 10, "GEM");
    updates(1);
    EXPECT_EQ(world.bonuses.count, 256);
}

TEST_F(BossTest, TheHealthBarSumsTheBossesOnTheScreen) {
    level("SPACE: 100\nBOSS: 0: 40\nSPACE: 300\nBOSS: 200: 60\nBOSS: 200: 60\n");
    // The text has three bosses but only two are kept, so the third's 60 must not count in the
    // bar.
    EXPECT_EQ(world.bosses.count, 2);
    Image& screen = Platform::screen();
    struct Case {
        double camera;
        int lastRow; // -1: no bar
    } cases[] = {{0, 50}, {-399, 50}, {-400, 20}, {-699, 20}, {-700, -1}};
    // The bar reaches down to half the health: (40 + 60) / 2 = 50, or 20 for the first boss alone.
    // They stand at 100 and 400, so at camera -400 the second is at 800, just off the screen, and
    // at -700 so is the first.
    for (const Case& c : cases) {
        // White again for each case, or a longer bar drawn before would still be there under a
        // shorter one.
        std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueWhite);
        Pictures::sprites[Pic::boss] = Sprite{}; // only the bar shows
        world.game.cameraX = c.camera;
        Bosses::draw();
        EXPECT_EQ(screen.row(0)[785] == opaqueBlack, c.lastRow >= 0) << c.camera;
        if (c.lastRow < 0) continue;
        EXPECT_EQ(screen.row(c.lastRow)[780], opaqueBlack) << c.camera;
        EXPECT_EQ(screen.row(c.lastRow)[789], opaqueBlack);
        EXPECT_EQ(screen.row(c.lastRow + 1)[785], opaqueWhite);
        EXPECT_EQ(screen.row(0)[790], opaqueWhite);
    }
}

TEST_F(BossTest, ExplosionsAndTheShipPassThroughIt) {
    level("SPACE: 300\nBOSS: 150: 5\nBOMB: 150\n");
    // The bomb stands at the boss's own place and is set off by hand, and the ship is moved into
    // the boss, so both overlap it for all three updates.
    world.bombs[0].triggered = -1;
    world.player.x = 300;
    updates(3);
    EXPECT_EQ(world.bosses[0].health, 5);
}

// The spiral and the bursts' dots keep the angles' cosines and sines as the C
// library gives them where the game was made: written out, they are the same
// on every build and the same as the stepping loops give here.
TEST(StepTables, TheSpiralIsTheSteppedAnglesCosineAndSine) {
    double a = 0.0;
    int k = 0;
    do {
        ASSERT_LT(k, Bosses::burstGems);
        EXPECT_EQ(Bosses::spiral[k].x, std::cos(a) * a * 8.0) << k;
        EXPECT_EQ(Bosses::spiral[k].y, std::sin(a) * a * 8.0) << k;
        k++;
        // The angle is added up and not worked out as k times the step: the sums round
        // differently, and the comparisons above are exact. From 0 to 8 pi in eighths of pi makes
        // 65 gems.
        a += 0.3926990816987241;
    } while (!(a > 25.13274122871835));
    EXPECT_EQ(k, Bosses::burstGems);
}

TEST(StepTables, TheBurstDotsAreTheSteppedAnglesCosineAndSine) {
    int k = 0;
    // The step is a twelfth of pi, up to a full turn. Whether the last sum still counts as within
    // the turn hangs on its rounding, so the number of dots is checked after the loop.
    for (double a = 0; a <= 6.283185307179586 && k < 32; a += 0.2617993877991494, k++) {
        ASSERT_LT(k, Bursts::dotCount);
        EXPECT_EQ(Bursts::directions[k].cos, std::cos(a)) << k;
        EXPECT_EQ(Bursts::directions[k].sin, std::sin(a)) << k;
    }
    EXPECT_EQ(k, Bursts::dotCount);
}

// Entities at the far ends of the level's range: a level file can place them
// at any 32-bit distance, and nothing they do may overflow. Each case is an
// input the fuzz targets found; under the sanitizers an overflow fails it.
#include "support/scene.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

class FarPositionTest : public SceneTest {};

} // namespace

// A gunner and a mine at the largest distance: the gunner sets the mine off,
// and the explosion's sound is placed at its centre, beyond the largest integer.
TEST_F(FarPositionTest, AnExplosionAtTheLargestDistance) {
    loadLevel("SPACE: 3000000000000\nALIEN: 200\nBOMB: 200\n");
    ASSERT_EQ(world.bombs.count, 1);
    EXPECT_EQ(world.bombs[0].x, INT_MAX);
    frames(3);
    ASSERT_EQ(world.explosions.count, 1);
    EXPECT_EQ(world.explosions[0].x, INT_MAX + 12.0 - 160);
    EXPECT_EQ(Silent::playsOf(Sound::explodeSample), 0); // far off the screen
}

TEST_F(FarPositionTest, ADamageMarkAtTheLargestDistance) {
    loadLevel("SPACE: 100000\nPORTAL: 0\n");
    DamageMarks::spawn(INT_MAX, 100);
    ASSERT_EQ(world.damageMarks.count, 1);
    EXPECT_EQ(Silent::playsOf(Sound::hitSample), 0);
    frames(2);
}

// Every kind of entity at the smallest and the largest distance and height
// lives through a few frames.
TEST_F(FarPositionTest, EveryKindAtBothEnds) {
    std::string level;
    for (const char* at : {"SPACE: -3000000000000\n", "SPACE: 6000000000000\n"})
        level += std::string(at) +
                 "ALIEN: 1e300\nBEAMUP: -1e300\nBOMB: 2147483647\nBONUS: -2147483648: GEM\n"
                 "BOSS: 1e30: 1e30\nBMAKER: 1e30\nFLAME: -1e30\nMESSAGE: 1e30: far\n"
                 "OBSTACLE: 1e30: ROCK\nPORTAL: -1e30\n";
    loadLevel(level);
    EXPECT_EQ(world.aliens.count, 2);
    frames(40);
}

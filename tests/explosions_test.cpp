// Bombs and explosions: setting off, the fire ball's life, chains, its picture.
#include "gfx/blits.h"
#include "support/scene.h"
#include "world/presentation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Follows a bomb from being triggered to the end of its explosion, and checks what the explosion
// does to nearby bombs, aliens, obstacles, bubbles and the ship. Most tests set a bomb's triggered
// flag by hand, run frames with updates() and then read the pools in world, the sound counts in
// Silent or the pixels of the screen. The level puts one bomb at 400, 200, and the up key is held
// with the ship at height 0. Tests that need the ship near the bomb must release the key before
// placing it.
class ExplosionTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        loadLevel("SPACE: 400\nBOMB: 200\nSPACE: 100000\nPORTAL: 0\n");
        world.player.y = 0;
        Headless::setHeld(Scan::up, true);
    }
};

} // namespace

TEST_F(ExplosionTest, ATriggeredBombBecomesAFireBallCentredOnIt) {
    world.bombs[0].triggered = -1;
    updates(1);
    EXPECT_EQ(world.bombs.count, 0);
    ASSERT_EQ(world.explosions.count, 1);
    const Explosion& e = world.explosions[0];
    // The bomb's centre lies 12 from its corner and the picture is 320 wide, so its corner is 160
    // back from there: 400 + 12 - 160 = 252, and likewise 52 for y.
    EXPECT_EQ(e.x, 400 + 12 - 160);
    EXPECT_EQ(e.y, 200 + 12 - 160);
    EXPECT_EQ(e.timer, 79);
    EXPECT_EQ(Silent::playsOf(Sound::explodeSample), 1);
}

TEST_F(ExplosionTest, ItStrikes80TimesAndIsDrawn79Times) {
    world.bombs[0].triggered = -1;
    int strikes = 0, drawn = 0;
    for (int frame = 1; frame <= 90; frame++) {
        Aliens::spawn(400, 200); // a fresh victim in its reach every frame
        // Plays are counted before and after the frame, so a frame counts as one strike however
        // many hits it brings.
        int hits = Silent::playsOf(Sound::hitSample);
        updates(1);
        strikes += Silent::playsOf(Sound::hitSample) > hits;
        // Counted after the update, so this is what a draw would find. In its last frame the fire
        // ball still strikes but is gone before it could be drawn, hence 80 against 79.
        drawn += world.explosions.count;
    }
    EXPECT_EQ(strikes, 80);
    EXPECT_EQ(drawn, 79);
}

TEST_F(ExplosionTest, BombsInReachGoOffOneFrameLater) {
    // 140 to the right of the level's bomb, within the fire ball's reach of 160.
    Bombs::spawn(540, 200);
    world.bombs[0].triggered = -1;
    updates(1);
    ASSERT_EQ(world.explosions.count, 1);
    ASSERT_EQ(world.bombs.count, 1);
    EXPECT_NE(world.bombs[0].triggered, 0);
    updates(1);
    ASSERT_EQ(world.explosions.count, 2);
    EXPECT_EQ(world.explosions[1].x, 540 + 12 - 160);
    // The second fire ball starts its own full life; it does not take over the time left to the
    // first.
    EXPECT_EQ(world.explosions[1].timer, 79);
}

TEST_F(ExplosionTest, ANinthFireBallIsNotMadeAndItsBombGoesSilently) {
    // Together with the level's own bomb these are more than the eight explosions the pool takes.
    // Every bomb must go all the same, whether or not it got a fire ball.
    for (int i = 0; i < 9; i++) Bombs::spawn(400 + 1000 * i, 100);
    for (Bomb& b : world.bombs) b.triggered = -1;
    updates(1);
    EXPECT_EQ(world.explosions.count, 8);
    EXPECT_EQ(world.bombs.count, 0);
}

TEST_F(ExplosionTest, ABombLeftBehindJustGoes) {
    // The bomb is 24 wide, so at 400 + 24 its right edge has just reached the left edge of the
    // screen. It was not triggered, so no explosion may follow.
    world.game.cameraX = 424;
    updates(1);
    EXPECT_EQ(world.bombs.count, 0);
    EXPECT_EQ(world.explosions.count, 0);
}

TEST_F(ExplosionTest, TheFireBallKnocksLoosePopsAndHurts) {
    Headless::setHeld(Scan::up, false);
    *world.obstacles.spawn() = {1, 0, 0, 380, 250, 0};
    Bubbles::spawn(420, 150);
    world.player.x = 300;
    world.player.y = 150;
    world.bombs[0].triggered = -1;
    // One update has to do it all: the bomb explodes, and the new fire ball reaches the obstacle,
    // the bubble and the ship in that same frame.
    updates(1);
    EXPECT_NE(world.obstacles[0].falling, 0);
    EXPECT_EQ(world.obstacles[0].y, 250.4); // it starts to fall in the same frame
    EXPECT_EQ(world.bubbles.count, 0);      // popped before the bubbles' own update removed it
    EXPECT_EQ(world.player.health, 7);
}

TEST_F(ExplosionTest, TheShipSetsABombOffAndIsHurtByItsFireNextFrame) {
    Headless::setHeld(Scan::up, false);
    world.player.x = 390;
    world.player.y = 190;
    // Touching the bomb only triggers it and costs no health; the explosion and its damage come
    // with the second update.
    updates(1);
    EXPECT_NE(world.bombs[0].triggered, 0);
    EXPECT_EQ(world.player.health, 8);
    updates(1);
    EXPECT_EQ(world.explosions.count, 1);
    EXPECT_EQ(world.player.health, 7);
}

TEST_F(ExplosionTest, TheFireBallShadesFromRedToOrangeAndFadesIn) {
    const Sprite& fire = picture(Pic::explosion);
    EXPECT_EQ(fire.width, 320);
    // Green holds the distance from the centre: 0 here, 1 one pixel to the right, 159 (0x9F) at
    // column 319 and 160 (0xA0) at the top.
    EXPECT_EQ(fire.row(160)[160], 0xFFFF0000u);
    EXPECT_EQ(fire.row(160)[161], 0xFFFF0100u);
    EXPECT_EQ(fire.row(160)[319], 0xFFFF9F00u); // the ring of radius 159
    EXPECT_EQ(fire.row(0)[160], 0xFFFFA000u);   // the outermost ring
    EXPECT_EQ(fire.row(0)[0], colorKey);
    Image& screen = Platform::screen();
    world.bombs[0].triggered = -1;
    updates(1);
    std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueBlack);
    Explosions::draw();
    const Explosion& e = world.explosions[0];
    // Adding 0.5 before the cast rounds to the nearest pixel; 160 more leads from the picture's
    // corner to its centre.
    int cx = static_cast<int>(e.x - world.game.cameraX + 0.5) + 160;
    EXPECT_EQ(screen.row(static_cast<int>(e.y) + 160)[cx], 0xFF120000u); // opacity 18
}

namespace {

// The red of the soft fire ball's centre drawn over black at an opacity.
int softRedAt(int opacity) {
    // Runs the real drawBlended on a single pixel, so the expected reds are rounded exactly as the
    // screen's are.
    Image pixel = solid(1, 1, opaqueBlack);
    drawBlended(pixel, solid(1, 1, 0xFFB07850), 0, 0, opacity);
    return static_cast<int>(pixel.pixels[0] >> 16 & 0xFF);
}

} // namespace

// With reduced flashing the fire ball is the soft one, muted orange without
// saturated red, and drawn fainter: never above a third of full opacity, and
// fading out over its last frames instead of vanishing at once.
TEST_F(ExplosionTest, ReducedFlashingDrawsASoftFireBallThatFadesOut) {
    Pictures::sprites[Pic::softExplosion] = Pictures::makeSoftExplosion();
    const Sprite& soft = picture(Pic::softExplosion);
    EXPECT_EQ(soft.width, 320);
    EXPECT_EQ(soft.row(160)[160], 0xFFB07850u);
    EXPECT_EQ(soft.row(0)[160], 0xFFC48C64u);
    EXPECT_EQ(soft.row(0)[0], colorKey);
    Presentation::reduceFlashing = true;
    world.bombs[0].triggered = -1;
    updates(1);
    Image& screen = Platform::screen();
    std::vector<int> reds;
    while (world.explosions.count > 0) {
        // The screen is blackened for each frame, or the blend would add to the picture of the
        // frame before.
        std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueBlack);
        Explosions::draw();
        const Explosion& e = world.explosions[0];
        int cx = static_cast<int>(e.x - world.game.cameraX + 0.5) + 160;
        reds.push_back(static_cast<int>(screen.row(static_cast<int>(e.y) + 160)[cx] >> 16 & 0xFF));
        updates(1);
    }
    // Must stop the test on a wrong size: with fewer than 14 values the subtraction in the last
    // loop would wrap round to a huge index.
    ASSERT_EQ(reds.size(), 79u);
    EXPECT_EQ(reds.front(), softRedAt(18));
    // 85 is a third of 255, the brightest the soft fire ball may get.
    EXPECT_EQ(*std::max_element(reds.begin(), reds.end()), softRedAt(85));
    // Whole-number division makes this opacity 6, the last step of the fade.
    EXPECT_EQ(reds.back(), softRedAt(85 / 14)) << "faded out, not cut off";
    for (size_t i = reds.size() - 14; i + 1 < reds.size(); i++) EXPECT_GE(reds[i], reds[i + 1]);
}

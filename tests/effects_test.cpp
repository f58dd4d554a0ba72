// Bursts and damage marks: their lives, their looks, full pools without sound.
#include "support/scene.h"

#include <gtest/gtest.h>

namespace {

// Checks how bursts and damage marks are made, grow or fade, are drawn and go, either by calling
// their spawn, update and draw directly or by running a frame with updates(). The fixture loads a
// level with nothing but a far-off portal, so what the pools hold comes from the test itself.
// Everything meets in the shared world and in Platform::screen(), which keeps what was drawn
// before, so a test that reads pixels has to fill the screen first.
class EffectTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        loadLevel("SPACE: 100000\nPORTAL: 0\n");
        world.player.y = 200;
    }
};

int blackPixels() {
    int n = 0;
    for (uint32_t p : Platform::screen().pixels) n += p == opaqueBlack;
    return n;
}

void clearScreen() {
    Image& screen = Platform::screen();
    std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueWhite);
}

} // namespace

TEST_F(EffectTest, ABurstGrowsForAHundredUpdates) {
    Bursts::spawn(400, 240);
    EXPECT_EQ(Silent::playsOf(Sound::hitSample), 1);
    for (int i = 0; i < 50; i++) Bursts::update();
    EXPECT_EQ(world.bursts[0].radius, 100);
    // 50 and 49 make 99 updates, after which the burst must still be there; the hundredth frees
    // its slot.
    for (int i = 0; i < 49; i++) Bursts::update();
    EXPECT_EQ(world.bursts.count, 1);
    Bursts::update();
    EXPECT_EQ(world.bursts.count, 0);
}

TEST_F(EffectTest, ItsDotsLieOnTheRing) {
    *world.bursts.spawn() = {100, 50, 400, 240, 0};
    clearScreen();
    Bursts::draw();
    Image& screen = Platform::screen();
    EXPECT_EQ(screen.row(240)[500], opaqueBlack); // angle 0, 100 to the right
    EXPECT_EQ(screen.row(340)[400], opaqueBlack); // angle pi/2, 100 below
    EXPECT_EQ(screen.row(240)[400], opaqueWhite);
    // Kept for comparison: at radius 0 the same dots fall on top of each other and blacken far
    // fewer pixels.
    int one = blackPixels();
    clearScreen();
    world.bursts[0].radius = 0; // every dot on the centre
    Bursts::draw();
    EXPECT_LT(blackPixels(), one / 20);
}

TEST_F(EffectTest, ABurstMadeByTheShipIsFirstDrawnWithRadiusZero) {
    world.graceFrames = 100;
    world.player.hitFlag = -1;
    updates(1);
    ASSERT_EQ(world.bursts.count, 1);
    EXPECT_EQ(world.bursts[0].radius, 0);
}

TEST_F(EffectTest, FullEffectPoolsChangeNothingAndPlayNothing) {
    for (int i = 0; i < 128; i++) Bursts::spawn(400, 100);
    for (int i = 0; i < 128; i++) DamageMarks::spawn(400, 100);
    // Copied before the surplus spawns, so that a burst written over the last slot would show.
    World before = world;
    int calls = Silent::callCount();
    Bursts::spawn(1, 1);
    DamageMarks::spawn(1, 1);
    EXPECT_EQ(Silent::callCount(), calls);
    EXPECT_EQ(world.bursts[127].x, before.bursts[127].x);
    EXPECT_EQ(world.damageMarks.count, 128);
    // The bursts are only one update old here, so no slot comes free.
    Bursts::update();
    Bursts::spawn(1, 1);
    EXPECT_EQ(world.bursts.count, 128);
}

TEST_F(EffectTest, AMarkFadesOverAHundredAndTwentyFrames) {
    Pictures::sprites[Pic::damageMark] = solid(16, 16, 0xFFFFFFFF);
    world.player.x = 10000;
    Image& screen = Platform::screen();
    std::vector<int> shades;
    DamageMarks::spawn(0, 100);
    world.game.cameraX = -100;
    // Drawing comes before updating, so the first shade has opacity 240; steps of 2 down to 2 make
    // 120 frames. The limit of 121 lets a mark that lives too long fail the size check.
    for (int frame = 0; frame < 121 && world.damageMarks.count; frame++) {
        std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueBlack);
        DamageMarks::draw();
        shades.push_back(screen.row(105)[105] & 0xFF);
        DamageMarks::update();
    }
    ASSERT_EQ(shades.size(), 120u);
    EXPECT_EQ(shades.front(), 255 * 241 / 256); // opacity 240
    EXPECT_EQ(shades.back(), 255 * 3 / 256);    // opacity 2
}

TEST_F(EffectTest, AMarkGoesOnceItsLastColumnHasPassed) {
    DamageMarks::spawn(100, 100);
    // The mark covers columns 100 to 115, so at 115 its last column is still on the screen's left
    // edge.
    world.game.cameraX = 115;
    DamageMarks::update();
    EXPECT_EQ(world.damageMarks.count, 1);
    world.game.cameraX = 115.5;
    DamageMarks::update();
    EXPECT_EQ(world.damageMarks.count, 0);
}

TEST_F(EffectTest, AMarkIsHeardAtItsCentre) {
    world.game.cameraX = 0;
    DamageMarks::spawn(891, 100);  // centre 899: heard
    DamageMarks::spawn(892, 100);  // centre 900: not
    DamageMarks::spawn(-108, 100); // centre -100: heard
    EXPECT_EQ(Silent::playsOf(Sound::hitSample), 2);
}

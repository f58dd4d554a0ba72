// The ship: motion, the playfield's edges, hits and grace, contacts, firing, drawing.
#include "audio/sound.h"
#include "entities/beamups.h"
#include "entities/bombs.h"
#include "entities/bonuses.h"
#include "entities/flames.h"
#include "entities/player.h"
#include "entities/portals.h"
#include "flow/frame.h"
#include "level/loader.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/platform.h"
#include "support/fixture.h"
#include "world/world.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Fixture for the ship's tests: a scratch folder holds an almost empty level, so whatever touches
// the ship was put there by the test itself. Frames run through the whole world's update, not the
// ship's alone, which makes the order of updates part of what is tested.
class PlayerTest : public GameTest {
  protected:
    ScratchDir dir;

    void SetUp() override {
        writeEffectFiles(); // each effect its own handle, so a test can tell them apart
        GameTest::SetUp();
        // The 48 by 24 size is behind the numbers below: the ship rests at y 480 - 24, its right
        // edge is x + 48 and its middle is y + 12.
        Pictures::sprites[Pic::player] = solid(48, 24);
        // An empty level would get a fallback portal ahead; one far off keeps it away.
        writeTextFile("data/levels/1.dat", "SPACE: 100000\nPORTAL: 0\n");
        progress.currentLevel = 1;
        LevelLoader::load();
        // The grace counter runs upwards and a hit counts once it stands at 100, so tests start
        // with the ship open to harm. It is set after the load so that this value is the one that
        // stands.
        world.graceFrames = 100;
    }

    void frames(int n) {
        // The held keys are read afresh for each frame, so a key set with setHeld before the call
        // acts in all n frames.
        for (int i = 0; i < n; i++) updateAll(heldGameKeys());
    }
    Ship& ship() { return world.player; }
};

} // namespace

// From rest the speed closes 0.3 of the gap to 2, giving 0.6, and gravity adds 0.2. The position
// moves by the new speed in the same frame, so x is already 0.6.
TEST_F(PlayerTest, FirstUpdateFromRest) {
    frames(1);
    EXPECT_DOUBLE_EQ(ship().vx, 0.6);
    EXPECT_DOUBLE_EQ(ship().vy, 0.2);
    EXPECT_DOUBLE_EQ(ship().x, 0.6);
    EXPECT_DOUBLE_EQ(ship().y, 0.2);
    EXPECT_EQ(ship().fuel, 5000);
    EXPECT_DOUBLE_EQ(world.game.cameraX, 0.6 - 133.3333333333333);
}

TEST_F(PlayerTest, SpeedSettlesAtTwoOrFourWithRight) {
    for (bool right : {false, true}) {
        // Each pass must start from rest, because the expected curve counts its frames from speed
        // 0.
        Player::reset();
        Headless::setHeld(Scan::right, right);
        double top = right ? 4 : 2;
        for (int n = 1; n <= 30; n++) {
            frames(1);
            // A gap that shrinks to 0.7 of itself each frame leaves top * 0.7^n after n frames.
            // With right held that gives 1.2, then 2.04, on the way to 4.
            EXPECT_NEAR(ship().vx, top * (1 - std::pow(0.7, n)), 1e-12) << n;
        }
    }
}

// One unit of fuel buys one frame of thrust, which sets vy to -0.2 with no gravity added. In the
// next frame the tank is empty, so gravity's 0.2 brings vy back to 0 although the key is still
// held.
TEST_F(PlayerTest, ThrustNeedsFuelAndReplacesGravity) {
    ship().y = 200;
    ship().fuel = 1;
    Headless::setHeld(Scan::up, true);
    frames(1);
    EXPECT_EQ(ship().fuel, 0);
    EXPECT_DOUBLE_EQ(ship().vy, -0.2);
    frames(1);
    EXPECT_DOUBLE_EQ(ship().vy, 0.0);
}

TEST_F(PlayerTest, RestingOnTheBottomHurtsOncePerGraceTime) {
    ship().y = 480 - 24;
    world.graceFrames = 0;
    std::vector<int> hits;
    for (int frame = 1; frame <= 400; frame++) {
        int before = ship().health;
        frames(1);
        if (ship().health < before) hits.push_back(frame);
        EXPECT_LE(ship().y + 24, 480);
    }
    // The counter needs 100 frames to get from 0 to 100, and the hit lands in the frame after. It
    // then restarts from 0, so hits are 101 frames apart and a fourth would come at 404, past the
    // end of the loop.
    EXPECT_EQ(hits, (std::vector<int>{101, 202, 303}));
    EXPECT_DOUBLE_EQ(ship().vy, -0.1);
}

TEST_F(PlayerTest, HitsInTheGraceTimeAreLostNotDeferred) {
    ship().y = 200;
    world.graceFrames = 98;
    ship().hitFlag = -1;
    frames(1);
    EXPECT_EQ(ship().health, 8);
    // The flag is cleared even though the hit cost nothing. If it stayed set, the hit would land
    // as soon as the counter reached 100, two frames after the start.
    EXPECT_EQ(ship().hitFlag, 0);
    frames(1);
    EXPECT_EQ(ship().health, 8);
    EXPECT_EQ(world.graceFrames, 100);
    ship().hitFlag = -1;
    frames(1);
    EXPECT_EQ(ship().health, 7);
    EXPECT_EQ(world.graceFrames, 0);
    ASSERT_EQ(world.bursts.count, 1); // at the middle of the ship's right edge
    EXPECT_EQ(world.bursts[0].x, std::nearbyint(ship().x + 48));
}

// Starting above the top edge counts as a hit at once, as the grace time is over. The ship is put
// back to y 0 with a small downward speed.
TEST_F(PlayerTest, TheLastHealthPointEndsTheGame) {
    ship().y = -5;
    ship().health = 1;
    frames(1);
    EXPECT_EQ(ship().health, 0);
    EXPECT_NE(world.game.gameOver, 0);
    EXPECT_DOUBLE_EQ(ship().y, 0);
    EXPECT_DOUBLE_EQ(ship().vy, 0.1);
}

TEST_F(PlayerTest, FlamesBurnTwentyAFrameAtMost) {
    Pictures::sprites[Pic::flame] = solid(60, 60);
    ship().y = 200;
    Flames::spawn(0, 190);
    Flames::spawn(10, 190);
    struct Case {
        // The ship touches both flames, yet loses 20 and not 40. Any fuel above zero pays the full
        // 20, so 10 becomes -10, while a tank at or below zero is left alone.
        int fuel, after;
    } cases[] = {{1000, 980}, {10, -10}, {0, 0}, {-5, -5}};
    for (const Case& c : cases) {
        ship().fuel = c.fuel;
        ship().x = 0;
        ship().y = 200;
        // Gravity's 0.2 cancels this speed, so the ship stays at y 200 for the frame and the
        // overlap does not depend on falling.
        ship().vy = -0.2;
        frames(1);
        EXPECT_EQ(ship().fuel, c.after) << c.fuel;
    }
}

TEST_F(PlayerTest, EveryBonusTouchedIsCollectedWithItsSound) {
    // The loop relies on the bonus pictures having consecutive numbers from energy to missilePack.
    for (int t = Pic::energy; t <= Pic::missilePack; t++) Pictures::sprites[t] = solid(20, 20);
    ship().y = 200;
    ship().vy = -0.2;
    for (const char* type : {"ENERGY", "GEM", "HEALTH", "MISSILE", "HEALTH"})
        Bonuses::spawn(10, 200, type);
    frames(1);
    EXPECT_EQ(ship().fuel, 5600);
    EXPECT_EQ(ship().gems, 1);
    EXPECT_EQ(ship().health, 10);
    EXPECT_EQ(ship().missiles, 250);
    EXPECT_EQ(Silent::playsOf(Sound::bonusSample), 5);
    // A collected bonus is only marked dead in the frame of the touch; it leaves the list in the
    // following frame, as the count below shows.
    for (const Bonus& b : world.bonuses) EXPECT_NE(b.dead, 0);
    frames(1);
    EXPECT_EQ(world.bonuses.count, 0);
}

TEST_F(PlayerTest, TouchedBombsAreAllSetOffWithoutHarm) {
    Pictures::sprites[Pic::bomb] = solid(10, 10);
    ship().y = 200;
    ship().vy = -0.2;
    Bombs::spawn(5, 205);
    Bombs::spawn(30, 210);
    frames(1);
    EXPECT_EQ(ship().health, 8);
    // The bombs' own update ran earlier in the frame: they go off in the next one.
    ASSERT_EQ(world.bombs.count, 2);
    for (const Bomb& b : world.bombs) EXPECT_NE(b.triggered, 0);
    ASSERT_EQ(world.bursts.count, 2);
    // The burst is at the bomb's centre: a 10 by 10 bomb at 5, 205 gives 10, 210.
    EXPECT_EQ(world.bursts[0].x, 10);
    EXPECT_EQ(world.bursts[0].y, 210);
    EXPECT_EQ(world.bursts[1].x, 35);
}

TEST_F(PlayerTest, BeamupsLiftForEveryOneTouched) {
    Pictures::sprites[Pic::beamup] = solid(100, 300);
    ship().y = 200;
    Beamups::spawn(0, 100);
    Beamups::spawn(0, 100);
    frames(1);
    // Gravity adds 0.2 and each of the two beams takes 0.2 away, so overlapping beams add up,
    // unlike flames.
    EXPECT_DOUBLE_EQ(ship().vy, 0.2 - 0.4);
}

TEST_F(PlayerTest, APortalCompletesTheLevelEvenOnTheLastHealthPoint) {
    Pictures::sprites[Pic::portal] = solid(20, 480);
    Portals::spawn(0, 0);
    // Below the bottom edge, the ship takes its last hit in the same frame as it meets the portal.
    // Both flags end up set, so neither outcome suppresses the other.
    ship().y = 480;
    ship().health = 1;
    frames(1);
    EXPECT_NE(world.game.levelComplete, 0);
    EXPECT_NE(world.game.gameOver, 0);
}

TEST_F(PlayerTest, SpaceFiresEveryFourthFrameAndSoundsEverySixteenth) {
    // With the counter starting at 0, 50 frames cannot bring it to 100, so no edge met during the
    // long climb can cost health and end the game early.
    world.graceFrames = 0;
    ship().y = 200;
    Headless::setHeld(Scan::space, true);
    Headless::setHeld(Scan::up, true);
    std::vector<int> shots, sounds;
    for (int frame = 1; frame <= 50; frame++) {
        int missiles = ship().missiles, heard = Silent::playsOf(Sound::fireSample);
        frames(1);
        if (ship().missiles < missiles) shots.push_back(frame);
        if (Silent::playsOf(Sound::fireSample) > heard) sounds.push_back(frame);
    }
    EXPECT_EQ(shots, (std::vector<int>{4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48}));
    EXPECT_EQ(sounds, (std::vector<int>{16, 32, 48}));
}

TEST_F(PlayerTest, NoMissilesNoShot) {
    ship().missiles = 0;
    Headless::setHeld(Scan::space, true);
    frames(8);
    EXPECT_EQ(world.missiles.count, 0);
}

TEST_F(PlayerTest, TheMissileStartsAheadOfTheNose) {
    ship().y = 200;
    Headless::setHeld(Scan::space, true);
    Headless::setHeld(Scan::up, true);
    frames(3);
    Ship before = ship();
    frames(1);
    ASSERT_EQ(world.missiles.count, 1);
    const Missile& m = world.missiles[0];
    // The expected place uses the ship's position and speed after the frame, rounded to whole
    // pixels, so the new missile has not yet moved by its own speed.
    EXPECT_EQ(m.x, std::nearbyint(ship().x + 48 + 2 * ship().vx));
    EXPECT_EQ(m.y, std::nearbyint(ship().y + 12));
    EXPECT_DOUBLE_EQ(m.vx, 8 * ship().vx);
    EXPECT_GT(ship().x, before.x);
}

TEST_F(PlayerTest, TheTrailRecordsEveryFourthFrame) {
    ship().y = 100;
    frames(3);
    EXPECT_EQ(ship().trail[0], 0);
    // The trail stores the height the ship had before the fourth frame's move. The newest entry
    // goes in at index 0 and pushes the older ones along, so this value is at index 1 four frames
    // later.
    double before = ship().y;
    frames(1);
    EXPECT_EQ(ship().trail[0], before);
    frames(4);
    EXPECT_EQ(ship().trail[1], before);
}

TEST_F(PlayerTest, StatusBarsHangFromTheTop) {
    Image& screen = Platform::screen();
    std::fill(screen.pixels.begin(), screen.pixels.end(), opaqueBlack);
    Pictures::loadAll(); // the bars are made, the ship's picture is not in the scratch folder
    Player::draw();
    // Counts coloured rows downwards in a column inside the bar, up to the first black one; the
    // screen must be cleared to black first. A bar of 83 has 82 coloured rows and its border.
    auto barLength = [&](int x) {
        int n = 0;
        while (n < 480 && screen.row(n)[x + 4] != opaqueBlack) n++;
        return n + 1; // the black bottom border
    };
    EXPECT_EQ(barLength(8), 83);
    EXPECT_EQ(barLength(20), 80);
    EXPECT_EQ(barLength(32), 15);
    EXPECT_EQ(screen.row(0)[44 + 4], opaqueBlack); // no gems, no bar
    EXPECT_EQ(screen.row(0)[8 + 4], 0xFFFF0000u);
    EXPECT_EQ(screen.row(0)[20 + 4], 0xFF88FF88u);
    EXPECT_EQ(screen.row(0)[32 + 4], 0xFFFFFFFFu);
}

// One frame flown from 1000 fuel and 8 health: the assists switched on, what happens to the ship,
// and what it has left.
struct AssistCase {
    const char* what;
    unsigned assists;
    bool thrust, flame, hit;
    int fuelAfter, healthAfter;
};

// Endless fuel: neither thrust nor flames take any, and the ship still
// climbs. A shield: a hit bursts and starts the grace time as ever, but costs
// no health, the last point neither.
TEST_F(PlayerTest, AssistsChangeOnlyTheirOwnRule) {
    Pictures::sprites[Pic::flame] = solid(60, 60);
    const AssistCase cases[] = {
        {"thrust", 0, true, false, false, 999, 8},
        {"thrust, endless fuel", Assist::fuel, true, false, false, 1000, 8},
        {"a flame", 0, false, true, false, 980, 8},
        {"a flame, endless fuel", Assist::fuel, false, true, false, 1000, 8},
        {"a hit", 0, false, false, true, 1000, 7},
        {"a hit, endless fuel", Assist::fuel, false, false, true, 1000, 7},
        {"a hit, shield", Assist::shield, false, false, true, 1000, 8},
        {"thrust and a hit, both", Assist::fuel | Assist::shield, true, false, true, 1000, 8},
    };
    for (const AssistCase& c : cases) {
        // Loading again for each case clears the flames and bursts of the case before; a leftover
        // flame would take 20 fuel from the later cases that expect 1000.
        LevelLoader::load(c.assists);
        world.graceFrames = 100;
        ship().y = 200;
        ship().fuel = 1000;
        if (c.flame) Flames::spawn(0, 190);
        ship().hitFlag = c.hit ? yes : no;
        Headless::setHeld(Scan::up, c.thrust);
        frames(1);
        EXPECT_EQ(ship().fuel, c.fuelAfter) << c.what;
        EXPECT_EQ(ship().health, c.healthAfter) << c.what;
        EXPECT_DOUBLE_EQ(ship().vy, c.thrust ? -0.2 : 0.2) << c.what;
        EXPECT_EQ(world.bursts.count, c.hit ? 1 : 0) << c.what;
        EXPECT_EQ(world.graceFrames, c.hit ? 0 : 100) << c.what;
    }
    LevelLoader::load(Assist::shield);
    world.graceFrames = 100;
    ship().health = 1;
    // Here the hit comes from the top edge itself and not from a flag set by hand, so the shield
    // is also tested against the playfield's edge.
    ship().y = -5;
    frames(1);
    EXPECT_EQ(ship().health, 1);
    EXPECT_EQ(world.game.gameOver, no);
}

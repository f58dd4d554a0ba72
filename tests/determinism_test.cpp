// The same inputs give the same game: the world and the screen, bit for bit,
// from the stress scene with every pool full and from a copy of the world.
#include "common/headless_game.h"
#include "common/stress_scene.h"
#include "common/world_json.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "world/world.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Climbing now and then, always firing, faster for a while.
unsigned keysOf(int frame) {
    constexpr unsigned up = 1u << 0, right = 1u << 3, space = 1u << 4;
    return space | (frame % 7 < 3 ? up : 0) | (frame % 50 < 20 ? right : 0);
}

struct Outcome {
    std::string world;
    std::vector<uint32_t> screen;
};

Outcome run(int from, int to) {
    for (int frame = from; frame <= to; frame++) runHeadlessFrame(keysOf(frame));
    return {worldJson(), Platform::screen().pixels};
}

class Determinism : public ::testing::Test {
  protected:
    void SetUp() override { startHeadlessGame(); }
    void TearDown() override { stopHeadlessGame(); }
};

} // namespace

TEST_F(Determinism, TheStressSceneRunsTheSameTwice) {
    fillStressScene();
    Outcome first = run(1, 300);
    stopHeadlessGame();
    startHeadlessGame();
    fillStressScene();
    Outcome second = run(1, 300);
    EXPECT_EQ(first.world, second.world);
    EXPECT_TRUE(first.screen == second.screen);
    EXPECT_GT(world.bursts.count + world.bubbles.count + world.missiles.count, 0);
}

TEST_F(Determinism, TheStressSceneFillsEveryPool) {
    fillStressScene();
    forEachPool(world, [](const char* name, const auto& pool) {
        EXPECT_EQ(pool.count, pool.capacity) << name;
    });
}

TEST_F(Determinism, ACopyOfTheWorldGoesOnAsTheWorldDid) {
    fillStressScene();
    run(1, 100);
    const World snapshot = world;
    double clock = Headless::now();
    Outcome first = run(101, 250);
    world = snapshot;
    Headless::advance(clock - Headless::now()); // the background scrolls by the clock
    Outcome second = run(101, 250);
    EXPECT_EQ(first.world, second.world);
}

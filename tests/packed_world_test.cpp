// The autopilot's packed worlds: unpacked over any other world, they give back
// the world that was packed, to the last field and record.
#include "autopilot/packed_world.h"
#include "common/headless_game.h"
#include "common/stress_scene.h"
#include "common/world_json.h"
#include "world/checksum.h"

#include <gtest/gtest.h>

TEST(PackedWorld, UnpacksOverAFullerWorldAsItWas) {
    startHeadlessGame();
    fillStressScene();
    for (int frame = 0; frame < 60; frame++) runHeadlessFrame(frame % 3 ? 0u : 1u);
    ASSERT_LT(world.missiles.count, world.missiles.capacity) << "some slots must be unused";
    const std::string played = worldJson();
    const uint64_t sum = worldChecksum(world);
    PackedWorld packed;
    packed.pack(world);
    fillStressScene();
    packed.unpack(world);
    EXPECT_EQ(worldJson(), played);
    EXPECT_EQ(worldChecksum(world), sum);
    stopHeadlessGame();
}

// The world's lists: what a level load empties and the checksum adds is every
// pool of worldPools and every field of forEachPlayField, so a member of World
// that neither lists would be skipped by both.
#include "world/checksum.h"
#include "world/world.h"

#include <gtest/gtest.h>
#include <set>

// Up to the padding between members, which is less than a pool or a field.
TEST(WorldLists, EveryByteOfTheWorldIsInAPoolOrAPlayField) {
    size_t listed = 0;
    forEachPool(world, [&](const char*, const auto& pool) { listed += sizeof pool; });
    forEachPlayField(world, [&](const char*, const auto& value) { listed += sizeof value; });
    EXPECT_LT(sizeof(World) - listed, alignof(World))
        << "a member of World is in neither worldPools nor forEachPlayField";
}

// A game played by the plain rules sums as it always has, so that its replays
// play back; each assist changes the sum.
TEST(WorldChecksum, AssistsCountOnlyWhileOn) {
    World w{};
    w.game.frameCount = 7;
    w.player.x = 1.5;
    w.player.fuel = 5000;
    EXPECT_EQ(worldChecksum(w), 0x99f0c35d710c85a6u);
    std::set<uint64_t> sums;
    for (unsigned assists : {0u, Assist::fuel, Assist::shield, Assist::fuel | Assist::shield}) {
        w.game.assists = assists;
        sums.insert(worldChecksum(w));
    }
    EXPECT_EQ(sums.size(), 4u);
}

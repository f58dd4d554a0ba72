// The world's lists: what a level load empties and the checksum adds is every
// pool of worldPools and every field of forEachPlayField, so a member of World
// that neither lists would be skipped by both.
#include "world/world.h"

#include <gtest/gtest.h>

// Up to the padding between members, which is less than a pool or a field.
TEST(WorldLists, EveryByteOfTheWorldIsInAPoolOrAPlayField) {
    size_t listed = 0;
    forEachPool(world, [&](const char*, const auto& pool) { listed += sizeof pool; });
    forEachPlayField(world, [&](const char*, const auto& value) { listed += sizeof value; });
    EXPECT_LT(sizeof(World) - listed, alignof(World))
        << "a member of World is in neither worldPools nor forEachPlayField";
}

// The pool rules every entity module shares.
#include "world/pool.h"

#include <cstring>
#include <gtest/gtest.h>
#include <new>

namespace {

struct Thing {
    int id;
    int dead;
};

using Things = Pool<Thing, 4>;

Things poolOf(std::initializer_list<Thing> things) {
    Things pool{};
    for (const Thing& t : things) *pool.spawn() = t;
    return pool;
}

std::vector<int> ids(const Things& pool) {
    std::vector<int> out;
    for (const Thing& t : pool) out.push_back(t.id);
    return out;
}

} // namespace

TEST(Pool, ASpawnIntoAFullPoolChangesNothing) {
    Things pool = poolOf({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    Things before = pool;
    EXPECT_EQ(pool.spawn(), nullptr);
    EXPECT_EQ(pool.count, 4);
    EXPECT_EQ(ids(pool), ids(before));
}

TEST(Pool, SpawnClearsTheSlot) {
    Things pool = poolOf({{1, -1}});
    pool.clear();
    Thing* t = pool.spawn();
    EXPECT_EQ(t->id, 0);
    EXPECT_EQ(t->dead, 0);
}

TEST(Pool, RemovalSwapsInTheLastRecord) {
    struct Case {
        std::initializer_list<Thing> before;
        std::vector<int> after;
    } cases[] = {
        {{{1, 0}, {2, -1}, {3, 0}, {4, 0}}, {1, 4, 3}}, // the last takes the freed slot
        {{{1, -1}, {2, 0}, {3, 0}, {4, -1}}, {3, 2}}, // a dead record swapped in is looked at again
        {{{1, 0}, {2, 0}, {3, 0}, {4, -1}}, {1, 2, 3}}, // a dead last record goes by itself
        {{{1, -1}, {2, -1}, {3, -1}, {4, -1}}, {}},
        {{{1, 0}, {2, 5}}, {1}}, // any non-zero flag counts
    };
    for (const Case& c : cases) {
        Things pool = poolOf(c.before);
        pool.removeFlagged(&Thing::dead);
        EXPECT_EQ(ids(pool), c.after);
    }
}

// A pool made anywhere, not only in the zeroed world, starts empty.
TEST(Pool, ANewPoolIsEmptyWhateverItsMemoryHeld) {
    alignas(Things) unsigned char memory[sizeof(Things)];
    std::memset(memory, 0xAB, sizeof memory);
    Things* pool = new (memory) Things;
    ASSERT_EQ(pool->count, 0);
    EXPECT_NE(pool->spawn(), nullptr);
    pool->~Things();
}

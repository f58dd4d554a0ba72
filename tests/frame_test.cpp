// The frame orders: every pool's module has its place in the update order and
// in the draw order, and what levels place stacks as the directive table says.
#include "common/stress_scene.h"
#include "flow/frame.h"
#include "level/directives.h"
#include "support/fixture.h"
#include "world/world.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace {

// Where the module of that name comes in the order; -1 when it has no place.
int place(std::span<const FrameStep> order, std::string_view name) {
    auto at = std::find_if(order.begin(), order.end(),
                           [&](const FrameStep& step) { return name == step.name; });
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

// The pool a directive places into, found by placing one into an empty world.
std::string poolOf(const Directive& d) {
    world = World{};
    d.place(0, 0, sampleThirdField(d.third, 0));
    std::string found;
    forEachPool(world, [&](const char* name, const auto& pool) {
        if (pool.count > 0) found = name;
    });
    return found;
}

using FrameOrderTest = GameTest;

} // namespace

TEST(FrameOrder, EveryPoolHasItsPlaceInBothOrders) {
    forEachPool(world, [](const char* name, const auto&) {
        EXPECT_NE(place(updateOrder(), name), -1) << name << " is not updated";
        EXPECT_NE(place(drawOrder(), name), -1) << name << " is not drawn";
    });
}

TEST(FrameOrder, NoModuleComesTwice) {
    for (std::span<const FrameStep> order : {updateOrder(), drawOrder()}) {
        std::set<std::string_view> names;
        for (const FrameStep& step : order)
            EXPECT_TRUE(names.insert(step.name).second) << step.name;
    }
}

// The map and the linter read the directive table's order as the stacking.
TEST_F(FrameOrderTest, TheDirectivesStackAsTheFrameDraws) {
    setObstaclePicture(1, "ROCK", solid(10, 10));
    int last = -1;
    for (const Directive& d : allDirectives()) {
        std::string pool = poolOf(d);
        ASSERT_FALSE(pool.empty()) << d.keyword << " places nothing";
        int at = place(drawOrder(), pool);
        EXPECT_GT(at, last) << d.keyword << " (" << pool << ") is drawn out of the table's order";
        last = at;
    }
}

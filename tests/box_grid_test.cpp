// The grid that narrows down the targets under a missile's point.
#include "world/box_grid.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr double unknown = std::numeric_limits<double>::quiet_NaN();
constexpr double huge = std::numeric_limits<double>::infinity();

struct Box {
    double x1, y1, x2, y2;
};

// The test the missiles make before looking closer: a comparison with an
// unknown side never rules a point out.
bool mayHold(const Box& b, double x, double y) {
    return !(x < b.x1 || y < b.y1 || x > b.x2 || y > b.y2);
}

struct Sequence {
    uint32_t state = 99;
    double next(double lo, double hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * (state >> 8) / double(1u << 24);
    }
};

BoxGrid<300> grid;

} // namespace

TEST(BoxGrid, EveryRectangleHoldingAPointIsACandidateInTheOrderAdded) {
    Sequence r;
    std::vector<Box> boxes;
    // Small and huge, inside the grid and far outside it, and edge cases.
    for (int i = 0; i < 280; i++) {
        double x = r.next(-600, 2000), y = r.next(-300, 900);
        boxes.push_back({x, y, x + r.next(0, i % 10 == 0 ? 900 : 60), y + r.next(0, 80)});
    }
    boxes.push_back({unknown, 10, 20, 30});
    boxes.push_back({-huge, -huge, huge, huge});
    boxes.push_back({5, 5, 5, 5});
    boxes.push_back({100, 100, 50, 50}); // empty
    boxes.push_back({1e300, 0, 1e301, 10});
    grid.clear(-256.5, -64);
    for (const Box& b : boxes) grid.add(b.x1, b.y1, b.x2, b.y2);
    ASSERT_EQ(grid.count, static_cast<int>(boxes.size()));

    std::vector<double> xs = {5, -256.5, -256.5 + 64 * 20, 1e9, -1e9, unknown};
    std::vector<double> ys = {5, -64, -64 + 640, 1e9, unknown};
    for (int i = 0; i < 3000; i++)
        xs.push_back(r.next(-400, 1400)), ys.push_back(r.next(-100, 700));
    for (size_t i = 0; i < xs.size(); i++) {
        double x = xs[i], y = ys[i % ys.size()];
        std::vector<int> candidates;
        grid.forEachCandidate(x, y, [&](int n) { candidates.push_back(n); });
        for (size_t k = 1; k < candidates.size(); k++) ASSERT_LT(candidates[k - 1], candidates[k]);
        size_t k = 0;
        for (int n = 0; n < grid.count; n++) {
            if (!mayHold(boxes[n], x, y)) continue;
            while (k < candidates.size() && candidates[k] < n) k++;
            ASSERT_TRUE(k < candidates.size() && candidates[k] == n)
                << "rectangle " << n << " at point " << x << "," << y;
        }
    }
}

TEST(BoxGrid, APointLooksOnlyAtItsOwnCell) {
    grid.clear(0, 0);
    grid.add(10, 10, 20, 20);
    grid.add(300, 300, 310, 310);
    grid.add(0, 0, 1000, 600);
    std::vector<int> candidates;
    grid.forEachCandidate(15, 15, [&](int n) { candidates.push_back(n); });
    EXPECT_EQ(candidates, (std::vector<int>{0, 2}));
    candidates.clear();
    grid.forEachCandidate(-1, 15, [&](int n) { candidates.push_back(n); });
    EXPECT_EQ(candidates, (std::vector<int>{0, 1, 2})); // outside the grid: every one
}

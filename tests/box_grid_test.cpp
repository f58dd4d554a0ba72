// The grids that narrow down the targets under a missile's point and the
// obstacles a bubble may touch.
#include "world/box_grid.h"

#include <algorithm>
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
ColumnGrid<300> columns;

// Whether candidates, in increasing order, hold every n for which holds(n).
template <class Holds>
::testing::AssertionResult amongCandidates(const std::vector<int>& candidates, int count,
                                           Holds holds) {
    for (size_t k = 1; k < candidates.size(); k++)
        if (candidates[k - 1] >= candidates[k]) return ::testing::AssertionFailure() << "order";
    size_t k = 0;
    for (int n = 0; n < count; n++) {
        if (!holds(n)) continue;
        while (k < candidates.size() && candidates[k] < n) k++;
        if (k == candidates.size() || candidates[k] != n)
            return ::testing::AssertionFailure() << "rectangle " << n << " missing";
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// Small and huge, inside the grid and far outside it, and edge cases.
std::vector<Box> someBoxes(Sequence& r, int count) {
    std::vector<Box> boxes;
    for (int i = 0; i < count; i++) {
        double x = r.next(-600, 2000), y = r.next(-300, 900);
        boxes.push_back({x, y, x + r.next(0, i % 10 == 0 ? 900 : 60), y + r.next(0, 80)});
    }
    boxes.push_back({unknown, 10, 20, 30});
    boxes.push_back({-huge, -huge, huge, huge});
    boxes.push_back({5, 5, 5, 5});
    boxes.push_back({100, 100, 50, 50}); // empty
    boxes.push_back({1e300, 0, 1e301, 10});
    return boxes;
}

// The grid listed, the grid whose rectangles cover more cells than it can list
// (ten more that cover all of them), and the grid not yet listed: the last two
// give every rectangle, the first only some.
TEST(BoxGrid, EveryRectangleHoldingAPointIsACandidateInTheOrderAdded) {
    struct Case {
        const char* name;
        int everywhere;
        bool finish;
    };
    for (Case c :
         {Case{"listed", 0, true}, Case{"crowded", 10, true}, Case{"unlisted", 0, false}}) {
        Sequence r;
        std::vector<Box> boxes = someBoxes(r, 280);
        for (int i = 0; i < c.everywhere; i++) boxes.push_back({-huge, -huge, huge, huge});
        grid.clear(-256.5, -64);
        for (const Box& b : boxes) grid.add(b.x1, b.y1, b.x2, b.y2);
        if (c.finish) grid.finish();
        ASSERT_EQ(grid.count, static_cast<int>(boxes.size())) << c.name;
        EXPECT_EQ(grid.listed, c.everywhere == 0 && c.finish) << c.name;

        std::vector<double> xs = {5, -256.5, -256.5 + 32 * 40, 1e9, -1e9, unknown};
        std::vector<double> ys = {5, -64, -64 + 640, 1e9, unknown};
        for (int i = 0; i < 3000; i++)
            xs.push_back(r.next(-400, 1400)), ys.push_back(r.next(-100, 700));
        size_t fewest = boxes.size();
        for (size_t i = 0; i < xs.size(); i++) {
            double x = xs[i], y = ys[i % ys.size()];
            std::vector<int> candidates;
            grid.forEachCandidate(x, y, [&](int n) { candidates.push_back(n); });
            fewest = std::min(fewest, candidates.size());
            ASSERT_TRUE(amongCandidates(candidates, grid.count,
                                        [&](int n) { return mayHold(boxes[n], x, y); }))
                << c.name << " at point " << x << "," << y;
            // A rectangle that does not reach the grid holds none of its points.
            for (const Box& b : boxes) {
                if (!grid.holds(x, y) || !mayHold(b, x, y)) continue;
                ASSERT_TRUE(grid.reaches(b.x1, b.y1, b.x2, b.y2))
                    << b.x1 << "," << b.y1 << " " << b.x2 << "," << b.y2 << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(fewest < boxes.size(), grid.listed) << c.name;
    }
}

TEST(BoxGrid, OnlyRectanglesNearItReachTheGrid) {
    grid.clear(0, 0);
    EXPECT_TRUE(grid.reaches(-10, -10, 0, 0));
    EXPECT_TRUE(grid.reaches(1279, 639, 2000, 2000));
    EXPECT_FALSE(grid.reaches(2000, 5, 100, 7000));
    EXPECT_TRUE(grid.reaches(unknown, 5, 100, 7000)); // an unknown side rules nothing out
    EXPECT_FALSE(grid.reaches(-10, -10, -0.5, 100));
    EXPECT_FALSE(grid.reaches(1280, 0, 1300, 100));
    EXPECT_FALSE(grid.reaches(0, 640, 100, 700));
    EXPECT_TRUE(grid.holds(0, 639.5));
    EXPECT_FALSE(grid.holds(1280, 0));
    EXPECT_FALSE(grid.holds(unknown, 0));
}

// Columns wrap round every 64 x 64 pixels: far-apart rectangles share lists, and
// none that holds a point is left out.
TEST(ColumnGrid, EveryRectangleAtAPointsXIsACandidateInTheOrderAdded) {
    Sequence r;
    std::vector<std::pair<int64_t, int64_t>> spans;
    for (int i = 0; i < 290; i++) {
        auto x = static_cast<int64_t>(r.next(-20000, 20000));
        spans.push_back({x, x + static_cast<int64_t>(r.next(-5, i % 10 == 0 ? 6000 : 300))});
    }
    spans.push_back({INT64_C(-1) << 40, INT64_C(1) << 40});
    spans.push_back({4095, 4096}); // the last cell of the wrap and the first of the next
    spans.push_back({-64, -1});
    columns.clear();
    for (const auto& s : spans) columns.add(s.first, s.second);
    ASSERT_EQ(columns.count, static_cast<int>(spans.size()));
    std::vector<int64_t> xs = {0, -1, -64, -65, 4095, 4096, 63, 64};
    for (int i = 0; i < 3000; i++) xs.push_back(static_cast<int64_t>(r.next(-25000, 25000)));
    for (int64_t x : xs) {
        std::vector<int> candidates;
        columns.forEachCandidate(x, [&](int n) { candidates.push_back(n); });
        ASSERT_TRUE(
            amongCandidates(candidates, columns.count,
                            [&](int n) { return spans[n].first <= x && x <= spans[n].second; }))
            << "at x " << x;
        EXPECT_LT(candidates.size(), spans.size()) << "a column holds only some, at x " << x;
    }
}

TEST(BoxGrid, APointLooksOnlyAtItsOwnCell) {
    grid.clear(0, 0);
    grid.add(10, 10, 20, 20);
    grid.add(300, 300, 310, 310);
    grid.add(0, 0, 1000, 600);
    grid.finish();
    std::vector<int> candidates;
    grid.forEachCandidate(15, 15, [&](int n) { candidates.push_back(n); });
    EXPECT_EQ(candidates, (std::vector<int>{0, 2}));
    candidates.clear();
    grid.forEachCandidate(-1, 15, [&](int n) { candidates.push_back(n); });
    EXPECT_EQ(candidates, (std::vector<int>{0, 1, 2})); // outside the grid: every one
}

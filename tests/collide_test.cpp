// The contact test: rectangle rejection, the 5 x 5 sample grid, the point form.
#include "support/fixture.h"
#include "world/collide.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

Sprite onlyPixel(int w, int h, int x, int y) {
    Sprite s = makeImage(w, h);
    s.row(y)[x] = 0xFF00FF00;
    return s;
}

} // namespace

TEST(PixelCollide, RectanglesMustOverlap) {
    Sprite dot = solid(1, 1);
    EXPECT_EQ(pixelCollide(dot, 0, 0, &dot, 0, 0), -1);
    EXPECT_EQ(pixelCollide(dot, 0, 0, &dot, 1, 0), 0);
    Sprite a = solid(32, 10), b = solid(5, 5);
    EXPECT_EQ(pixelCollide(a, 0, 0, &b, 32, 0), 0);  // edge to edge
    EXPECT_EQ(pixelCollide(a, 0, 0, &b, 31, 0), -1); // one column of overlap
    EXPECT_EQ(pixelCollide(a, 0, 0, &b, -5, 0), 0);
    EXPECT_EQ(pixelCollide(a, 0, 0, &b, -4, 9), -1);
    EXPECT_EQ(pixelCollide(a, 0, 0, &b, 0, 10), 0);
}

TEST(PixelCollide, OpaqueNineByNinesTouchWhereverTheyOverlap) {
    Sprite a = solid(9, 9);
    for (int dx = -8; dx <= 8; dx++)
        for (int dy = -8; dy <= 8; dy++) EXPECT_EQ(pixelCollide(a, 0, 0, &a, dx, dy), -1);
}

TEST(PixelCollide, PixelsBetweenSamplePointsAreNotSeen) {
    Sprite a = solid(9, 9);
    EXPECT_EQ(pixelCollide(a, 0, 0, nullptr, 0, 0), -1);
    Sprite b = onlyPixel(9, 9, 1, 1);
    EXPECT_EQ(pixelCollide(a, 0, 0, &b, 0, 0), 0);
    Sprite c = onlyPixel(9, 9, 2, 4); // a sample point of a 9-pixel side
    EXPECT_EQ(pixelCollide(a, 0, 0, &c, 0, 0), -1);
}

TEST(PixelCollide, SampleColumnsRoundHalvesToEven) {
    // A 32-pixel side is sampled in columns 0, 8, 16, 23 and 31.
    for (int column = 0; column < 32; column++) {
        Sprite b = onlyPixel(32, 1, column, 0);
        Sprite wide = solid(32, 1);
        bool sampled = column == 0 || column == 8 || column == 16 || column == 23 || column == 31;
        EXPECT_EQ(pixelCollide(wide, 0, 0, &b, 0, 0) != 0, sampled) << column;
    }
}

TEST(PixelCollide, OnlyFullAlphaMagentaIsEmpty) {
    Sprite a = makeImage(1, 1, 0x80FF00FF);
    Sprite dot = solid(1, 1);
    EXPECT_EQ(pixelCollide(a, 0, 0, &dot, 0, 0), -1);
    Sprite key = makeImage(1, 1);
    EXPECT_EQ(pixelCollide(key, 0, 0, &dot, 0, 0), 0);
}

TEST(PixelCollide, PointForm) {
    Sprite a = solid(4, 3);
    a.row(1)[1] = colorKey;
    struct Case {
        int x, y, expected;
    } cases[] = {{10, 20, -1}, {13, 22, -1}, {14, 22, 0}, {13, 23, 0},
                 {9, 20, 0},   {10, 19, 0},  {11, 21, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(pixelCollide(a, 10, 20, nullptr, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(PixelCollide, EmptyPicturesTouchNothing) {
    Sprite empty, dot = solid(1, 1);
    EXPECT_EQ(pixelCollide(empty, 0, 0, &dot, 0, 0), 0);
    EXPECT_EQ(pixelCollide(dot, 0, 0, &empty, 0, 0), 0);
    EXPECT_EQ(pixelCollide(empty, 0, 0, nullptr, 0, 0), 0);
}

TEST(PixelCollide, FarApartPositionsDoNotOverflow) {
    Sprite a = solid(8, 8);
    EXPECT_EQ(pixelCollide(a, 2147483000, 0, &a, -2147483000, 0), 0);
}

namespace {

// The contact test as the rule states it: the sample grids of both pictures,
// looked at one sample after the other.
bool referenceTouch(const Sprite& a, int ax, int ay, const Sprite& b, int bx, int by) {
    auto samples = [](int size, int i) {
        return static_cast<int>(std::nearbyint((size - 1) * (i * 0.25))); // halves to even
    };
    auto opaque = [](const Sprite& s, long x, long y) {
        return x >= 0 && y >= 0 && x < s.width && y < s.height && s.row(y)[x] != colorKey;
    };
    if (!rectanglesOverlap(a, ax, ay, b, bx, by)) return false;
    for (int u = 0; u < 5; u++)
        for (int v = 0; v < 5; v++) {
            long acol = samples(a.width, u), arow = samples(a.height, v);
            long bcol = samples(b.width, u), brow = samples(b.height, v);
            if (opaque(a, acol, arow) && opaque(b, acol + ax - bx, arow + ay - by)) return true;
            if (opaque(b, bcol, brow) && opaque(a, bcol + bx - ax, brow + by - ay)) return true;
        }
    return false;
}

Sprite speckled(int w, int h, uint32_t seed) {
    Sprite s = solid(w, h);
    for (uint32_t& p : s.pixels) {
        seed = seed * 1664525u + 1013904223u;
        if (seed >> 29 < 5) p = colorKey;
        if (seed >> 29 == 5 && (seed & 0xF00) == 0) p = 0x80FF00FF; // not the key: opaque
    }
    return s;
}

} // namespace

// Pictures with holes in many sizes and overlaps, every other one read from
// its bits (some wider than a word of them): the samples found once give the
// test the rule gives.
TEST(PixelCollide, SamplesFoundOnceTouchAsTheRuleSays) {
    uint32_t seed = 1;
    int touches = 0;
    for (int i = 0; i < 3000; i++) {
        seed = seed * 1664525u + 1013904223u;
        Sprite a = speckled(1 + seed % (i % 3 ? 23 : 150), 1 + (seed >> 8) % 19, seed);
        Sprite b = speckled(1 + (seed >> 4) % 17, 1 + (seed >> 12) % 29, seed ^ 77);
        if (i % 2) indexSprite(a), indexSprite(b);
        int bx = static_cast<int>((seed >> 16) % static_cast<uint32_t>(a.width + 40)) - 20,
            by = static_cast<int>((seed >> 22) % 40) - 20;
        bool expected = referenceTouch(a, 3, 5, b, bx, by);
        touches += expected;
        ASSERT_EQ(pixelCollide(a, 3, 5, &b, bx, by) != 0, expected) << "case " << i;
        if (!rectanglesOverlap(a, 3, 5, b, bx, by)) continue;
        ASSERT_EQ(samplesTouch(samplesOf(a), 3, 5, samplesOf(b), bx, by), expected) << i;
    }
    EXPECT_GT(touches, 300);
    EXPECT_LT(touches, 2700);
}

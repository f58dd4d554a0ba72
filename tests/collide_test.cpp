// The contact test: rectangle rejection, the 5 x 5 sample grid, the point form.
#include "support/fixture.h"
#include "world/collide.h"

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

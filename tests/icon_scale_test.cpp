// The desktop icon's sizes: the box filter's weights, the see-through part and
// the whole-multiple enlargement.
#include "icon/icon_scale.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t key = colorKey;

// Pixels are given row by row from the top. They replace the vector that makeImage sized, so there
// must be exactly width * height of them.
Image picture(int width, int height, std::vector<uint32_t> pixels) {
    Image image = makeImage(width, height);
    image.pixels = std::move(pixels);
    return image;
}

struct ScaleCase {
    const char* what;
    Image from;
    int width, height;
    // Left empty when scaled() must return an empty picture.
    std::vector<uint32_t> expected;
};

} // namespace

TEST(IconScale, AveragesByAreaAndKeepsTheKeySeeThrough) {
    // The means by hand: in the first case red is (0 + 2 + 0 + 0) / 4 = 0.5, rounded up to 1.
    // Three pixels into two gives each target pixel one and a half source pixels, weighted 2 to 1,
    // so blue is 255 / 3 = 0x55 and green 2 * 255 / 3 = 0xAA. With one pixel of four see-through
    // the sum is divided by three: (0xF0 + 0xF0 + 0x30) / 3 = 0xB0.
    const ScaleCase cases[] = {
        {"each pixel the mean of its 2 x 2 block, rounded",
         picture(4, 2,
                 {0xFF000000, 0xFF020406, 0xFF102030, 0xFF102030, 0xFF000001, 0xFF000001,
                  0xFF102030, 0xFF102030}),
         2,
         1,
         {0xFF010102, 0xFF102030}},
        {"three pixels into two: the middle one shared by both",
         picture(3, 1, {0xFF000000, 0xFF0000FF, 0xFF00FF00}),
         2,
         1,
         {0xFF000055, 0xFF00AA55}},
        {"a quarter see-through: opaque, the see-through part not in the colour",
         picture(2, 2, {key, 0xFF0000F0, 0xFF0000F0, 0xFF000030}),
         1,
         1,
         {0xFF0000B0}},
        {"half see-through stays opaque",
         picture(2, 2, {key, key, 0xFF00F000, 0xFF00F000}),
         1,
         1,
         {0xFF00F000}},
        {"more than half see-through is see-through",
         picture(2, 2, {key, key, key, 0xFF00F000}),
         1,
         1,
         {key}},
        {"an average of the key colour is moved off it",
         picture(2, 2, {0xFFFF00FE, 0xFFFF01FF, 0xFFFE00FF, 0xFFFF00FE}),
         1,
         1,
         {0xFFFE00FF}},
        {"twice the size: every pixel a 2 x 2 block",
         picture(2, 1, {key, 0xFF123456}),
         4,
         2,
         {key, key, 0xFF123456, 0xFF123456, key, key, 0xFF123456, 0xFF123456}},
        {"one and a half times the size cannot be made",
         picture(2, 1, {key, 0xFF123456}),
         3,
         1,
         {}},
    };
    for (const ScaleCase& c : cases) {
        Image out = IconScale::scaled(c.from, c.width, c.height);
        if (c.expected.empty()) {
            EXPECT_TRUE(out.empty()) << c.what;
            continue;
        }
        // A wrong size has to end the test here, because the loop below indexes out.pixels by the
        // expected count.
        ASSERT_EQ(out.width, c.width) << c.what;
        ASSERT_EQ(out.height, c.height) << c.what;
        for (size_t i = 0; i < c.expected.size(); i++)
            EXPECT_EQ(out.pixels[i], c.expected[i]) << c.what << ", pixel " << i;
    }
}

namespace {

// The box filter counted out: both pictures laid on one grid fine enough for
// the edges of both, every cell of it counted once.
uint32_t countedPixel(const Image& from, int tx, int ty, int width, int height) {
    // The grid is from.width * width cells across, so a source pixel covers width cells and a
    // target pixel from.width cells. From 7 to 3 pixels, target pixel 1 takes cells 7 to 13, which
    // are source pixels 2, 3 and 4 with weights 2, 3 and 2.
    long long sums[3] = {}, opaque = 0, total = 0;
    for (int gy = ty * from.height; gy < (ty + 1) * from.height; gy++)
        for (int gx = tx * from.width; gx < (tx + 1) * from.width; gx++) {
            uint32_t p = from.row(gy / height)[gx / width];
            total++;
            if (isKeyColor(p)) continue;
            opaque++;
            for (int c = 0; c < 3; c++) sums[c] += (p >> (16 - 8 * c)) & 0xFF;
        }
    // Exactly half opaque stays opaque: 2 cells of 4 give 4 < 4, which is false. Past this line
    // opaque is at least 1, so the division below cannot be by zero.
    if (opaque * 2 < total) return colorKey;
    uint32_t p = opaqueBlack;
    for (int c = 0; c < 3; c++)
        p |= static_cast<uint32_t>((sums[c] + opaque / 2) / opaque) << (16 - 8 * c);
    // A mean that lands on the key colour would become see-through, so its red drops by one:
    // 0xFFFF00FF turns into 0xFFFE00FF.
    return isKeyColor(p) ? p - 0x10000 : p;
}

Image noisy(int width, int height) {
    Image image = makeImage(width, height);
    // A fixed seed makes the same picture on every run.
    uint32_t seed = 7;
    for (uint32_t& p : image.pixels) {
        seed = seed * 1664525u + 1013904223u;
        // The two lowest bits of seed go round 2, 1, 0, 3, so pixels 2, 6, 10 and so on are
        // see-through. The shift clears the top byte, which opaqueBlack then sets to full alpha.
        p = seed % 4 == 0 ? colorKey : opaqueBlack | (seed >> 8);
    }
    return image;
}

} // namespace

TEST(IconScale, MatchesTheFilterCountedOutAtEverySmallerSize) {
    struct Size {
        int fromWidth, fromHeight, width, height;
    };
    // 32 and 16 divide 64, so there each source pixel belongs to one target pixel. The other sizes
    // split source pixels between neighbours.
    const Size sizes[] = {{64, 64, 48, 48}, {64, 64, 32, 32}, {64, 64, 24, 24},
                          {64, 64, 22, 22}, {64, 64, 16, 16}, {7, 5, 3, 2}};
    for (const Size& s : sizes) {
        Image from = noisy(s.fromWidth, s.fromHeight);
        Image out = IconScale::scaled(from, s.width, s.height);
        ASSERT_EQ(out.width, s.width);
        ASSERT_EQ(out.height, s.height);
        for (int y = 0; y < s.height; y++)
            for (int x = 0; x < s.width; x++)
                ASSERT_EQ(out.row(y)[x], countedPixel(from, x, y, s.width, s.height))
                    << s.fromWidth << "x" << s.fromHeight << " to " << s.width << "x" << s.height
                    << " at " << x << "," << y;
    }
}

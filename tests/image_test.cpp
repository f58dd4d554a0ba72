// The drawing rules every picture on the screen depends on.
#include "gfx/blits.h"
#include "gfx/image.h"
#include "gfx/runs.h"
#include "gfx/shapes.h"
#include "gfx/text.h"

#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The blend as the rule states it, channel by channel, with floor division.
uint32_t referenceBlend(uint32_t t, uint32_t s, int a) {
    // All four bytes are blended alike, alpha included. The weight is (a + 1) / 256, so opacity
    // 255 gives exactly the source.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int tc = (t >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
        int q = (sc - tc) * (a + 1);
        // C++ division rounds towards zero, so a negative quotient is rounded down by hand. From
        // 255 to 0 at opacity 150, q is -38505 and the step is -151, which leaves 104; plain
        // division would leave 105. Even at opacity 0 a darker source takes one off: 255 becomes
        // 254.
        int floorDiv = q >= 0 ? q / 256 : -((-q + 255) / 256);
        // The step never goes past the source's value, so the sum stays within 0 to 255 and does
        // not spill into the next channel.
        out |= static_cast<uint32_t>(tc + floorDiv) << shift;
    }
    return out;
}

} // namespace

TEST(Blend, MatchesTheFloorRuleForEveryOpacityAndManyColours) {
    // One target has alpha 0, which shows whether alpha is blended like the colours.
    const uint32_t targets[] = {0xFF000000, 0xFFFFFFFF, 0xFF123456, 0xFF808080,
                                0x00FF0000, 0xFFFE0102, 0xFF7F80FF};
    // None of these is the key colour, since referenceBlend knows no skipping. The last is one
    // step of blue away from it and must be drawn.
    const uint32_t sources[] = {0xFFFFFFFF, 0xFF000000, 0xFF654321, 0xFF010203, 0xFFFF00FE};
    for (int a = 0; a <= 255; a++)
        for (uint32_t t : targets)
            for (uint32_t s : sources) {
                Image target = makeImage(1, 1, t);
                drawBlended(target, makeImage(1, 1, s), 0, 0, a);
                ASSERT_EQ(target.pixels[0], referenceBlend(t, s, a))
                    << std::hex << t << " " << s << " a=" << std::dec << a;
            }
}

namespace {

// A picture with key-coloured holes of any alpha among opaque and translucent colours.
Image noisyPicture(int width, int height, uint32_t seed) {
    Image picture = makeImage(width, height);
    for (uint32_t& p : picture.pixels) {
        seed = seed * 1664525u + 1013904223u;
        // The key pixels keep the top byte of seed as their alpha. For the others, the shift mixes
        // high bits into the low ones, which repeat after a short period in this kind of
        // generator.
        p = seed % 5 == 0 ? (seed & 0xFF000000) | 0x00FF00FF : seed ^ (seed >> 13);
    }
    return picture;
}

// The draw as the rule states it, one pixel at a time: blended, or keyed when opacity < 0.
Image referenceDraw(Image target, const Image& picture, int px, int py, int opacity) {
    // The target comes in by value, so the caller's background stays as it was and can serve for
    // the next comparison.
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++) {
            uint32_t s = picture.row(y)[x];
            int tx = px + x, ty = py + y;
            if (isKeyColor(s) || tx < 0 || ty < 0 || tx >= target.width || ty >= target.height)
                continue;
            uint32_t& t = target.row(ty)[tx];
            // A keyed draw copies the pixel whole, its alpha included, instead of blending it.
            t = opacity < 0 ? s : referenceBlend(t, s, opacity);
        }
    return target;
}

// Every picture draw runs on each vector path the machine has.
class DrawPaths : public ::testing::TestWithParam<DrawPath> {
  protected:
    void SetUp() override {
        if (!useDrawPath(GetParam())) GTEST_SKIP() << "this machine lacks the path";
    }
    // The chosen path stays in force for later draws, so the best one is put back for the tests
    // that follow.
    void TearDown() override { useDrawPath(bestDrawPath()); }
};

// Widths around the vector lengths, placed inside and over every edge of the target.
const int oddWidths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 64, 67};
// On the 53 x 13 target, {-4, -2} crosses the left and top edges, and {30, 9} crosses the bottom
// and, from width 24 on, the right. At {-50, 0} a picture 67 wide shows its last 17 columns and
// one up to 50 wide shows nothing; {100, 100} misses altogether.
const int places[][2] = {{0, 0}, {5, 3}, {-4, -2}, {30, 9}, {-50, 0}, {100, 100}};

} // namespace

TEST_P(DrawPaths, BlendFollowsTheRuleOnOddSizesClippedEdgesAndEveryOpacity) {
    const Image background = noisyPicture(53, 13, 7);
    for (int width : oddWidths) {
        Image picture = noisyPicture(width, 5, width);
        for (const auto& at : places)
            for (int a = 0; a <= 255; a++) {
                // Each draw starts from an untouched background, or the blends would pile up.
                Image target = background;
                drawBlended(target, picture, at[0], at[1], a);
                // The whole target is compared, so a write outside the picture's rectangle fails
                // as well.
                ASSERT_EQ(target.pixels, referenceDraw(background, picture, at[0], at[1], a).pixels)
                    << "width " << width << " at " << at[0] << "," << at[1] << " opacity " << a;
            }
    }
}

TEST_P(DrawPaths, KeyedDrawFollowsTheRuleOnOddSizesAndClippedEdges) {
    const Image background = noisyPicture(53, 13, 9);
    for (int width : oddWidths) {
        Image picture = noisyPicture(width, 5, 3 * width);
        for (const auto& at : places) {
            Image target = background;
            drawKeyed(target, picture, at[0], at[1]);
            // The opacity of -1 asks referenceDraw for the keyed copy.
            ASSERT_EQ(target.pixels, referenceDraw(background, picture, at[0], at[1], -1).pixels)
                << "width " << width << " at " << at[0] << "," << at[1];
        }
    }
}

namespace {

// Long runs of drawn pixels between short keyed gaps, so that indexRuns keeps
// them: runs of 20 to 59 pixels, a row's first starting at its edge or not (a
// narrow picture has none).
Image runsPicture(int width, int height, uint32_t seed) {
    Image picture = noisyPicture(width, height, seed);
    for (uint32_t& p : picture.pixels)
        if (isKeyColor(p)) p = 0xFF102030;
    // Gaps of four key pixels are cut into a picture that has no others. At width and seed 45, row
    // 1 starts at 46 % 3 * 10 = 10 and steps by 24 + 325 % 40 = 29 to 39, so columns 0 to 9, 14 to
    // 38 and 43 to 44 are drawn.
    for (int y = 0; y < height && width > 20; y++)
        for (int x = (seed + y) % 3 * 10; x < width; x += 24 + (seed * 7 + x) % 40)
            for (int k = 0; k < 4 && x + k < width; k++) picture.row(y)[x + k] = colorKey;
    // The index describes the pixels as they are at this moment, so it has to come after the last
    // change to them.
    indexRuns(picture);
    return picture;
}

} // namespace

// Pictures with runs indexed draw what the rule draws, on every edge and clip.
TEST_P(DrawPaths, IndexedPicturesDrawByTheRule) {
    const Image background = noisyPicture(353, 23, 11);
    // Width 17 gets no gaps at all, and 400 is wider than the target, so its runs are cut at the
    // edges.
    for (int width : {17, 45, 67, 140, 400}) {
        Image picture = runsPicture(width, 7, width);
        // An empty runStarts means that no index was kept, and the draws below would then not test
        // indexed pictures.
        ASSERT_FALSE(picture.runStarts.empty()) << "width " << width;
        for (const auto& at : places) {
            // Here -1 selects the keyed draw, in step with referenceDraw.
            for (int a : {-1, 0, 77, 150, 255}) {
                Image target = background;
                if (a < 0)
                    drawKeyed(target, picture, at[0], at[1]);
                else
                    drawBlended(target, picture, at[0], at[1], a);
                ASSERT_EQ(target.pixels, referenceDraw(background, picture, at[0], at[1], a).pixels)
                    << "width " << width << " at " << at[0] << "," << at[1] << " opacity " << a;
            }
        }
    }
}

TEST_P(DrawPaths, AFullScreenBlendFollowsTheRule) {
    Image screen = noisyPicture(800, 480, 1), picture = noisyPicture(800, 480, 2);
    // Worked out first, because the draw below changes screen in place.
    Image expected = referenceDraw(screen, picture, 0, 0, 150);
    drawBlended(screen, picture, 0, 0, 150);
    EXPECT_EQ(screen.pixels, expected.pixels);
}

// Both paths are listed on every machine; SetUp skips the one that cannot be used. The names given
// here become part of the test names.
INSTANTIATE_TEST_SUITE_P(Image, DrawPaths, ::testing::Values(DrawPath::baseline, DrawPath::avx2),
                         [](const auto& info) {
                             return info.param == DrawPath::avx2 ? "avx2" : "baseline";
                         });

TEST(DrawPaths, TheBestPathIsInUseAndTheBaselineIsAlwaysThere) {
    EXPECT_TRUE(useDrawPath(DrawPath::baseline));
    // The last call also leaves the best path in force for the tests after this one.
    EXPECT_TRUE(useDrawPath(bestDrawPath()));
}

TEST(Runs, OnlyLongRunsAreKeptAndTheyAreTheDrawnPixels) {
    Image speckled = noisyPicture(64, 8, 5);
    indexRuns(speckled);
    EXPECT_TRUE(speckled.runStarts.empty()) << "a run every few pixels is not worth it";
    Image holed = makeImage(40, 2, opaqueWhite);
    holed.row(0)[0] = holed.row(0)[20] = holed.row(0)[21] = 0x00FF00FF; // any alpha is keyed
    indexRuns(holed);
    // The runs of row y are those from runStarts[y] up to, but not including, runStarts[y + 1], so
    // there is one entry more than rows. Row 0, with holes at 0, 20 and 21, has two runs and row 1
    // has one: 0, 2, 3. A run's to is one past its last pixel.
    EXPECT_EQ(holed.runStarts, (std::vector<int>{0, 2, 3}));
    std::vector<std::pair<int, int>> runs;
    for (const PixelRun& r : holed.runs) runs.push_back({r.from, r.to});
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{1, 20}, {22, 40}, {0, 40}}));
    // With no colour given, makeImage fills the picture with the key colour. The index is then
    // kept but holds no runs, unlike the empty runStarts of the speckled picture, and both draws
    // must leave the target alone.
    Image keyed = makeImage(30, 3);
    indexRuns(keyed);
    EXPECT_EQ(keyed.runStarts, (std::vector<int>{0, 0, 0, 0}));
    Image target = makeImage(30, 3, opaqueBlack);
    drawKeyed(target, keyed, 0, 0);
    drawBlended(target, keyed, 0, 0, 100);
    for (uint32_t p : target.pixels) EXPECT_EQ(p, opaqueBlack);
}

TEST(ColourKey, SkipsMagentaWhateverItsAlpha) {
    Image picture = makeImage(3, 1);
    picture.pixels = {0xFFFF00FF, 0x00FF00FF, 0xFFFF00FE};
    Image target = makeImage(3, 1, 0xFF111111);
    drawKeyed(target, picture, 0, 0);
    EXPECT_EQ(target.pixels, (std::vector<uint32_t>{0xFF111111, 0xFF111111, 0xFFFF00FE}));
    Image blended = makeImage(3, 1, 0xFF111111);
    // At opacity 255 a drawn pixel would be replaced completely, so an unchanged one was really
    // skipped.
    drawBlended(blended, picture, 0, 0, 255);
    EXPECT_EQ(blended.pixels[0], 0xFF111111u);
    EXPECT_EQ(blended.pixels[1], 0xFF111111u);
}

TEST(DrawPosition, HalvesRoundAwayFromZero) {
    // 8388607.5 is 2^23 - 0.5, the last float with a half, since floats from 2^23 on are whole
    // numbers. 3e9 does not fit an int, and converting it directly would be undefined, hence the
    // clamp to a thousand million either way.
    struct Case {
        float v;
        int expected;
    } cases[] = {{0.5f, 1},
                 {1.5f, 2},
                 {2.5f, 3},
                 {-0.5f, -1},
                 {-1.5f, -2},
                 {0.49f, 0},
                 {133.3333f, 133},
                 {-0.49f, 0},
                 // Just below a half, where adding a half in float would round up.
                 {0.49999997f, 0},
                 {-0.49999997f, 0},
                 {8388607.5f, 8388608},
                 {-8388607.5f, -8388608},
                 // Far off: clamped.
                 {3e9f, 1000000000},
                 {-3e9f, -1000000000},
                 {INFINITY, 1000000000},
                 {-INFINITY, -1000000000}};
    for (const Case& c : cases) EXPECT_EQ(pixelPosition(c.v), c.expected) << c.v;
    // The draw itself must round the same way: 1.5 puts the pixel in column 2.
    Image target = makeImage(4, 1, opaqueBlack);
    drawKeyed(target, makeImage(1, 1, opaqueWhite), 1.5f, 0);
    EXPECT_EQ(target.pixels[2], opaqueWhite);
}

// Plainly 0, by no library rounding, which leaves a NaN's result unspecified and
// flags the operation as invalid.
TEST(DrawPosition, ANaNPositionIsDrawnAtZero) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float v : {nan, -nan}) {
        // Floating-point flags stay set until cleared, so an earlier operation could otherwise
        // fail the check below.
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(pixelPosition(v), 0);
        EXPECT_FALSE(std::fetestexcept(FE_INVALID));
    }
    Image target = makeImage(3, 3, opaqueBlack);
    drawKeyed(target, makeImage(1, 1, opaqueWhite), nan, nan);
    // Here only y is NaN, so the pixel lands in row 0 but keeps its column 2.
    drawKeyed(target, makeImage(1, 1, 0xFF0000FF), 2, -nan);
    EXPECT_EQ(target.row(0)[0], opaqueWhite);
    EXPECT_EQ(target.row(0)[2], 0xFF0000FFu);
}

TEST(DrawPosition, PicturesClipAtEveryEdge) {
    Image target = makeImage(4, 4, opaqueBlack);
    // Of the first picture only the bottom right pixel falls on the target, at 0,0, and of the
    // second only the top left, at 3,3. The third misses entirely, so the count below must find a
    // single white pixel.
    drawKeyed(target, makeImage(3, 3, opaqueWhite), -2, -2);
    drawKeyed(target, makeImage(3, 3, 0xFF0000FF), 3, 3);
    drawKeyed(target, makeImage(3, 3, opaqueWhite), 100, -100);
    EXPECT_EQ(target.row(0)[0], opaqueWhite);
    EXPECT_EQ(target.row(1)[1], opaqueBlack);
    EXPECT_EQ(target.row(3)[3], 0xFF0000FFu);
    int white = 0;
    for (uint32_t p : target.pixels) white += p == opaqueWhite;
    EXPECT_EQ(white, 1);
}

TEST(Primitives, BoxesIncludeBothCornersAndClip) {
    Image bar = makeImage(10, 480, 0xFFFF0000);
    // The top side at row -1 is cut off and not moved to row 0, so row 0 shows just the left and
    // right sides, at columns 0 and 9.
    drawBox(bar, 0, -1, 9, 479, opaqueBlack);
    EXPECT_EQ(bar.row(0)[0], opaqueBlack);
    EXPECT_EQ(bar.row(0)[9], opaqueBlack);
    EXPECT_EQ(bar.row(0)[5], 0xFFFF0000u); // the top side lies outside the picture
    EXPECT_EQ(bar.row(479)[5], opaqueBlack);
    EXPECT_EQ(bar.row(200)[4], 0xFFFF0000u);

    Image target = makeImage(20, 20, opaqueWhite);
    // Columns 3 to 5 and rows 2 to 4, both ends included, make 3 x 3 = 9 pixels.
    fillBox(target, 3, 2, 5, 4, opaqueBlack);
    int black = 0;
    for (uint32_t p : target.pixels) black += p == opaqueBlack;
    EXPECT_EQ(black, 9);
}

TEST(Primitives, LinesIncludeBothEnds) {
    Image target = makeImage(40, 3, opaqueWhite);
    // Drawn from right to left, so the order of the ends must not matter; columns 14 to 30 are 17
    // pixels.
    drawLine(target, 30, 1, 14, 1, opaqueBlack);
    for (int x = 0; x < 40; x++) EXPECT_EQ(target.row(1)[x] == opaqueBlack, x >= 14 && x <= 30);
}

TEST(Primitives, FilledCircleCoversItsOutline) {
    Image outline = makeImage(21, 21, opaqueWhite), filled = outline;
    drawCircle(outline, 10, 10, 7, opaqueBlack);
    fillCircle(filled, 10, 10, 7, opaqueBlack);
    for (size_t i = 0; i < outline.pixels.size(); i++)
        if (outline.pixels[i] == opaqueBlack) {
            EXPECT_EQ(filled.pixels[i], opaqueBlack);
        }
    // Radius 7 around 10 reaches column 17 and row 3, and column 18 is already outside.
    EXPECT_EQ(outline.row(10)[17], opaqueBlack);
    EXPECT_EQ(outline.row(10)[10], opaqueWhite);
    EXPECT_EQ(filled.row(10)[10], opaqueBlack);
    EXPECT_EQ(filled.row(10)[18], opaqueWhite);
    EXPECT_EQ(filled.row(3)[10], opaqueBlack);
}

// Every row of a filled circle runs from the outline's leftmost pixel on it to
// its rightmost, for small and large radii and over the edges.
TEST(Primitives, FilledCircleRowsSpanTheirOutline) {
    for (int r = 0; r <= 70; r++) {
        for (int cx : {0, 37, 140}) {
            // The outline is drawn 80 pixels further right and down on a larger picture, so it is
            // never clipped: with radius 70 it spans from 10 to at most 290. The filled circle is
            // clipped, with centres on the left and right edges.
            Image outline = makeImage(300, 300, opaqueWhite),
                  filled = makeImage(141, 141, opaqueWhite);
            drawCircle(outline, 80.0f + cx, 80.0f + cx / 2, static_cast<float>(r), opaqueBlack);
            fillCircle(filled, static_cast<float>(cx), static_cast<float>(cx / 2),
                       static_cast<float>(r), opaqueBlack);
            for (int y = 0; y < 141; y++) {
                // A row without outline pixels keeps from above to, so no column satisfies the
                // condition below and the filled row must be empty too.
                int from = 300, to = -1;
                for (int x = 0; x < 300; x++)
                    if (outline.row(y + 80)[x] == opaqueBlack) from = std::min(from, x), to = x;
                for (int x = 0; x < 141; x++)
                    ASSERT_EQ(filled.row(y)[x] == opaqueBlack, x + 80 >= from && x + 80 <= to)
                        << "radius " << r << " centre " << cx << " at " << x << "," << y;
            }
        }
    }
}

TEST(Primitives, PixelsOutsideThePictureAreIgnored) {
    Image target = makeImage(2, 2, opaqueWhite);
    // Without a bounds check both writes would still hit the pixel array: 2,0 is the first pixel
    // of row 1 and -1,1 the last of row 0. The loop below would find them black.
    setPixel(target, 2, 0, opaqueBlack);
    setPixel(target, -1, 1, opaqueBlack);
    EXPECT_EQ(getPixel(target, 5, 5), 0u);
    for (uint32_t p : target.pixels) EXPECT_EQ(p, opaqueWhite);
}

TEST(Text, DrawsOnlyTheGlyphPixelsInEightPixelCells) {
    Image target = makeImage(24, 8, 0xFF00FF00);
    drawText(target, 0, 0, "I I", opaqueBlack);
    // Counts the black pixels of each 8-pixel cell. The space must have none, and the two equal
    // letters the same number.
    int inCell[3] = {0, 0, 0};
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 24; x++) {
            uint32_t p = target.row(y)[x];
            EXPECT_TRUE(p == opaqueBlack || p == 0xFF00FF00);
            inCell[x / 8] += p == opaqueBlack;
        }
    EXPECT_GT(inCell[0], 0);
    EXPECT_EQ(inCell[1], 0);
    EXPECT_EQ(inCell[0], inCell[2]);
}

TEST(Text, TheMenuMarkerHasAGlyph) {
    Image target = makeImage(8, 8, opaqueWhite);
    drawText(target, 0, 0, "\x01", opaqueBlack);
    int black = 0;
    for (uint32_t p : target.pixels) black += p == opaqueBlack;
    EXPECT_GT(black, 8);
}

TEST(Copy, CopiesTheRectangleCornersIncluded) {
    Image screen = makeImage(5, 5, opaqueBlack);
    // The far corner is marked because a copy that left out the last row or column would miss it.
    // The copy starts in the key colour, so a pixel that was not copied shows up as different.
    setPixel(screen, 4, 4, opaqueWhite);
    Image copy = makeImage(5, 5);
    copyRect(screen, 0, 0, 4, 4, copy);
    EXPECT_EQ(copy.pixels, screen.pixels);
}

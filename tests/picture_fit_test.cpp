// The picture's place in a window of any size, and its nearest-pixel scaling.
#include "platform/picture_fit.h"

#include <gtest/gtest.h>
#include <vector>

struct FitCase {
    int width, height;
    bool whole;
    PictureRect rect;
};

TEST(PictureFit, ThePicturesPlace) {
    const FitCase cases[] = {
        {800, 480, false, {0, 0, 800, 480}},
        {800, 480, true, {0, 0, 800, 480}},
        {1024, 768, false, {0, 77, 1024, 614}},
        {1024, 768, true, {112, 144, 800, 480}},
        {1280, 800, false, {0, 16, 1280, 768}},
        {1280, 800, true, {240, 160, 800, 480}},
        {1000, 700, true, {100, 110, 800, 480}},
        {1000, 700, false, {0, 50, 1000, 600}},
        {1023, 700, false, {0, 43, 1023, 614}}, // 613.8 rounded
        {1920, 1080, true, {160, 60, 1600, 960}},
        {1920, 1080, false, {60, 0, 1800, 1080}},
        {3840, 2160, true, {320, 120, 3200, 1920}},
        {2400, 1440, true, {0, 0, 2400, 1440}},
        {640, 400, true, {0, 8, 640, 384}}, // smaller than the picture: fitted
        {801, 480, false, {0, 0, 800, 480}},
        {1, 1, false, {0, 0, 1, 1}},
        {0, 0, true, {0, 0, 1, 1}},
    };
    for (const FitCase& c : cases) {
        PictureRect r = pictureRect(c.width, c.height, 800, 480, c.whole);
        EXPECT_TRUE(r == c.rect) << c.width << " x " << c.height << (c.whole ? " whole" : " fit")
                                 << ": " << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
}

namespace {

// A picture whose every pixel differs.
Image numbered(int width, int height) {
    Image p = makeImage(width, height);
    for (int i = 0; i < width * height; i++) p.pixels[i] = 0xFF000000u + static_cast<uint32_t>(i);
    return p;
}

} // namespace

// At three times each pixel is a 3 x 3 square, and nothing outside the place
// is touched.
TEST(PictureFit, AWholeMultipleMakesSquaresOfEachPixel) {
    Image picture = numbered(4, 2);
    std::vector<uint32_t> out(20 * 10, 7);
    std::vector<int> columns;
    PictureRect rect{5, 2, 12, 6};
    scaleNearest(picture, out.data(), 20, rect, columns);
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 20; x++) {
            bool inside = x >= 5 && x < 17 && y >= 2 && y < 8;
            uint32_t expected = inside ? picture.row((y - 2) / 3)[(x - 5) / 3] : 7;
            EXPECT_EQ(out[y * 20 + x], expected) << x << ", " << y;
        }
    }
}

// Each output pixel takes the pixel under its centre: 2 to 3 gives 0 1 1
// (centres at 1/3, 1 and 5/3), 3 to 2 gives 0 2 (at 3/4 and 9/4).
TEST(PictureFit, EachPixelTakesThePixelUnderItsCentre) {
    std::vector<int> columns;
    Image two = numbered(2, 3);
    std::vector<uint32_t> out(3 * 2);
    scaleNearest(two, out.data(), 3, {0, 0, 3, 2}, columns);
    EXPECT_EQ(out, (std::vector<uint32_t>{two.row(0)[0], two.row(0)[1], two.row(0)[1],
                                          two.row(2)[0], two.row(2)[1], two.row(2)[1]}));
}

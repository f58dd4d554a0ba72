// Pictures and the screen: 32-bit 0xAARRGGBB pixels in our own memory. Every
// position handed to a draw is a float that is rounded to the nearest pixel,
// halves away from zero (a NaN position is drawn at 0); everything clips at the
// edges of the target. The draws are in blits.h, shapes.h and text.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// RGB(255, 0, 255): pixels of this colour are never drawn, whatever their alpha.
constexpr uint32_t colorKey = 0xFFFF00FF;
constexpr uint32_t opaqueBlack = 0xFF000000;
constexpr uint32_t opaqueWhite = 0xFFFFFFFF;

inline bool isKeyColor(uint32_t pixel) {
    return (pixel & 0x00FFFFFF) == 0x00FF00FF;
}

// A run of drawn pixels in a row of a picture: from x = from to x = to - 1.
struct PixelRun {
    int from, to;
};

// Where the contact test (world/collide.h) looks at a picture: its 5 x 5
// sample points and which of them are opaque (bit 5 u + v for column u, row v).
struct SamplePoints {
    int columns[5], rows[5];
    uint32_t opaque;
};

// What indexing a picture loaded or made once works out beside its runs and
// bits: where the contact test looks at it, and the checksum a replay holds of
// it (world/checksum.h).
struct PictureIndex {
    bool made = false;
    SamplePoints samples{};
    uint64_t checksum = 0;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // The runs of drawn pixels, row by row, when indexRuns found them worth
    // keeping: row y's are runs[runStarts[y]] to runs[runStarts[y + 1] - 1].
    std::vector<PixelRun> runs;
    std::vector<int> runStarts;
    // One bit for each pixel that is not exactly the key colour, when
    // indexSolid made them: row y's bits are words y * solidWords() on, pixel x
    // bit x % 64 of word x / 64. What tests of single pixels read instead of
    // the pixels (a picture's bits take a thirty-second of its memory).
    std::vector<uint64_t> solid;
    PictureIndex index;

    int solidWords() const { return (width + 63) >> 6; }

    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// A new picture filled with one colour; without a colour it is wholly transparent.
Image makeImage(int width, int height, uint32_t fill = colorKey);

// The pixel grid position that a float position stands for; 0 for a NaN.
int pixelPosition(float v);

// Reading outside the picture gives 0; writing outside it does nothing.
uint32_t getPixel(const Image& image, int x, int y);
void setPixel(Image& image, int x, int y, uint32_t color);

// Copies the rectangle (x1, y1)-(x2, y2), corners included, into picture at (0, 0).
void copyRect(const Image& source, int x1, int y1, int x2, int y2, Image& picture);

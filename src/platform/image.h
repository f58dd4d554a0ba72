// Pictures and the screen: 32-bit 0xAARRGGBB pixels in our own memory, and the
// routines that draw into them. Every position handed in is a float that is
// rounded to the nearest pixel, halves away from zero (a NaN position is drawn
// at 0); everything clips at the edges of the target.
#pragma once

#include <cstdint>
#include <string_view>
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

    int solidWords() const { return (width + 63) >> 6; }

    bool empty() const { return width <= 0 || height <= 0; }
    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// A new picture filled with one colour; without a colour it is wholly transparent.
Image makeImage(int width, int height, uint32_t fill = colorKey);

// The pixel grid position that a float position stands for; 0 for a NaN.
int pixelPosition(float v);

// Finds a picture's runs of pixels that the draws draw, so that they skip the
// keyed ones without looking at them: for pictures loaded once and drawn every
// frame. A picture whose pixels change afterwards must be indexed again. One
// whose runs are short is left without (its draws look at every pixel).
void indexRuns(Image& picture);
// Makes the picture's bits of pixels that are not the key colour; the same
// holds of a picture whose pixels change afterwards.
void indexSolid(Image& picture);

void drawKeyed(Image& target, const Image& picture, float x, float y);
// Each channel t moves towards the picture's s by floor((s - t) * (opacity + 1) / 256).
void drawBlended(Image& target, const Image& picture, float x, float y, int opacity);

// How many picture pixels the two draws have covered on this thread, clipped to
// their targets: the work a frame's pictures ask of memory (the benchmark's
// floor), each pixel read from the picture and the target and written back.
struct DrawnArea {
    long long keyed = 0, blended = 0;
};
DrawnArea& drawnArea();

// The two picture draws run on the widest vector unit the machine has. Every
// path gives the same pixels; tests and benchmarks can pick one: false when the
// machine lacks it.
enum class DrawPath { baseline, avx2 };
bool useDrawPath(DrawPath path);
DrawPath bestDrawPath();

void drawLine(Image& target, float x1, float y1, float x2, float y2, uint32_t color);
void drawBox(Image& target, float x1, float y1, float x2, float y2, uint32_t color);
void fillBox(Image& target, float x1, float y1, float x2, float y2, uint32_t color);
void drawCircle(Image& target, float cx, float cy, float radius, uint32_t color);
void fillCircle(Image& target, float cx, float cy, float radius, uint32_t color);

// Reading outside the picture gives 0; writing outside it does nothing.
uint32_t getPixel(const Image& image, int x, int y);
void setPixel(Image& image, int x, int y, uint32_t color);

// Copies the rectangle (x1, y1)-(x2, y2), corners included, into picture at (0, 0).
void copyRect(const Image& source, int x1, int y1, int x2, int y2, Image& picture);

// Text in the 8 x 8 font: only the glyphs' own pixels are drawn.
void drawText(Image& target, float x, float y, std::string_view text, uint32_t color);

// The text cursor: a row of 8-pixel text lines, counted from 1, and column 1.
void moveTextCursor(int row);
// Writes text at the cursor and ends the line (the cursor moves down one row).
void printLine(Image& target, std::string_view text, uint32_t color);

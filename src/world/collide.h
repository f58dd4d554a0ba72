// The one contact test of the game.
#pragma once

#include "sprite.h"

#include <cstdint>

// -1 when pictures a at (ax, ay) and b at (bx, by) touch, else 0. Looks at a 5 x 5
// grid of sample points on each picture: contact is a sample that is opaque in
// one picture lying on an opaque pixel of the other. With b absent, (bx, by) is
// a point, which touches when it lies on an opaque pixel of a.
int pixelCollide(const Sprite& a, int ax, int ay, const Sprite* b, int bx, int by);

// A picture's sample points and which of them are opaque (bit 5 u + v for
// column u, row v): found once for the many contact tests of one picture.
struct Samples {
    const Sprite* picture;
    int columns[5], rows[5];
    uint32_t opaque;
};

// As the picture's indexing found them, or worked out now for one not indexed.
Samples samplesOf(const Sprite& picture);
// Worked out from the picture's pixels (or its bits), as indexing keeps them.
SamplePoints samplePointsOf(const Sprite& picture);

// pixelCollide for two pictures whose samples are known and whose rectangles
// overlap: whether they touch.
bool samplesTouch(const Samples& a, int ax, int ay, const Samples& b, int bx, int by);

// Whether the rectangles of pictures a at (ax, ay) and b at (bx, by) overlap;
// pictures whose rectangles do not overlap never touch. Inline, as most of the
// game's contact tests end here.
inline bool rectanglesOverlap(const Sprite& a, int ax, int ay, const Sprite& b, int bx, int by) {
    // 64 bits: positions far apart must not overflow.
    int64_t dx = int64_t{bx} - ax, dy = int64_t{by} - ay;
    auto overlaps = [](int64_t d, int sizeA, int sizeB) { return d > 0 ? d < sizeA : -d < sizeB; };
    return !a.empty() && !b.empty() && overlaps(dx, a.width, b.width) &&
           overlaps(dy, a.height, b.height);
}

// Whether pixel (x, y) of a picture is opaque: inside it and not the key colour
// with full alpha (unlike the draws' test, which looks at RGB only).
// Read from the picture's bits when it has them.
inline bool opaqueAt(const Sprite& s, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
    if (s.solid.empty()) return s.row(static_cast<int>(y))[x] != colorKey;
    return s.solid[static_cast<size_t>(y * s.solidWords() + (x >> 6))] >> (x & 63) & 1;
}

// pixelCollide's point form: whether the point (px, py) lies on an opaque pixel
// of picture a at (ax, ay).
inline bool pointOnPicture(const Sprite& a, int ax, int ay, int px, int py) {
    return opaqueAt(a, int64_t{px} - ax, int64_t{py} - ay);
}

// The contact test.
#include "collide.h"

#include <bit>
#include <cstdint>

namespace {

// The sample columns (or rows) of a side: quarter fractions of size - 1, each
// the nearest integer to k / 4, a half going to the even neighbour. Exact in
// integers, the same numbers as nearest((size - 1) * (i * 0.25)).
void samplePoints(int size, int points[5]) {
    for (int i = 0; i < 5; i++) {
        int64_t k = int64_t{size - 1} * i, q = k >> 2, r = k & 3;
        points[i] = static_cast<int>(r < 2 ? q : r > 2 ? q + 1 : q + (q & 1));
    }
}

} // namespace

SamplePoints samplePointsOf(const Sprite& picture) {
    SamplePoints s{{}, {}, 0};
    samplePoints(picture.width, s.columns);
    samplePoints(picture.height, s.rows);
    for (int u = 0; u < 5; u++)
        for (int v = 0; v < 5; v++)
            if (opaqueAt(picture, s.columns[u], s.rows[v])) s.opaque |= 1u << (5 * u + v);
    return s;
}

Samples samplesOf(const Sprite& picture) {
    const SamplePoints p = picture.index.made ? picture.index.samples : samplePointsOf(picture);
    Samples s{&picture, {}, {}, p.opaque};
    for (int i = 0; i < 5; i++) s.columns[i] = p.columns[i], s.rows[i] = p.rows[i];
    return s;
}

namespace {

// Whether an opaque sample of s lies on an opaque pixel of picture p, whose
// corner is (dx, dy) from s's. Only the samples inside p's rectangle are
// looked up: the rest lie on nothing.
bool samplesOn(const Samples& s, const Sprite& p, int64_t dx, int64_t dy) {
    // Unsigned, a coordinate left of or above the picture is beyond it too.
    const uint64_t width = static_cast<uint64_t>(p.width), height = static_cast<uint64_t>(p.height);
    uint32_t columns = 0, rows = 0;
    for (int u = 0; u < 5; u++) {
        uint32_t inX = static_cast<uint64_t>(s.columns[u] - dx) < width;
        uint32_t inY = static_cast<uint64_t>(s.rows[u] - dy) < height;
        columns |= (0x1Fu * inX) << (5 * u);
        rows |= (0x108421u * inY) << u; // row u of every column
    }
    for (uint32_t m = s.opaque & columns & rows; m != 0; m &= m - 1) {
        int k = std::countr_zero(m);
        if (opaqueAt(p, s.columns[k / 5] - dx, s.rows[k % 5] - dy)) return true;
    }
    return false;
}

} // namespace

// Contact is any opaque sample of either picture on an opaque pixel of the
// other, so the order of the looks does not matter.
bool samplesTouch(const Samples& a, int ax, int ay, const Samples& b, int bx, int by) {
    // 64 bits: positions far apart must not overflow.
    int64_t dx = int64_t{bx} - ax, dy = int64_t{by} - ay;
    return samplesOn(a, *b.picture, dx, dy) || samplesOn(b, *a.picture, -dx, -dy);
}

int pixelCollide(const Sprite& a, int ax, int ay, const Sprite* b, int bx, int by) {
    if (a.empty()) return 0;
    if (!b) return pointOnPicture(a, ax, ay, bx, by) ? -1 : 0;
    if (!rectanglesOverlap(a, ax, ay, *b, bx, by)) return 0;
    return samplesTouch(samplesOf(a), ax, ay, samplesOf(*b), bx, by) ? -1 : 0;
}

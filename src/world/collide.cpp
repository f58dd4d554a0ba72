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

Samples samplesOf(const Sprite& picture) {
    Samples s{&picture, {}, {}, 0};
    samplePoints(picture.width, s.columns);
    samplePoints(picture.height, s.rows);
    for (int u = 0; u < 5; u++)
        for (int v = 0; v < 5; v++)
            if (opaqueAt(picture, s.columns[u], s.rows[v])) s.opaque |= 1u << (5 * u + v);
    return s;
}

// Contact is any opaque sample of either picture on an opaque pixel of the
// other, so the order of the looks does not matter.
bool samplesTouch(const Samples& a, int ax, int ay, const Samples& b, int bx, int by) {
    // 64 bits: positions far apart must not overflow.
    int64_t dx = int64_t{bx} - ax, dy = int64_t{by} - ay;
    for (uint32_t m = a.opaque; m != 0; m &= m - 1) {
        int k = std::countr_zero(m);
        if (opaqueAt(*b.picture, a.columns[k / 5] - dx, a.rows[k % 5] - dy)) return true;
    }
    for (uint32_t m = b.opaque; m != 0; m &= m - 1) {
        int k = std::countr_zero(m);
        if (opaqueAt(*a.picture, b.columns[k / 5] + dx, b.rows[k % 5] + dy)) return true;
    }
    return false;
}

// The same test as samplesTouch, each sample looked at only when needed: most
// pairs of pictures are tested once.
int pixelCollide(const Sprite& a, int ax, int ay, const Sprite* b, int bx, int by) {
    if (a.empty()) return 0;
    // 64 bits: positions far apart must not overflow.
    int64_t dx = int64_t{bx} - ax, dy = int64_t{by} - ay;
    if (!b) return pointOnPicture(a, ax, ay, bx, by) ? -1 : 0;
    if (!rectanglesOverlap(a, ax, ay, *b, bx, by)) return 0;
    int aCols[5], aRows[5], bCols[5], bRows[5];
    samplePoints(a.width, aCols);
    samplePoints(a.height, aRows);
    samplePoints(b->width, bCols);
    samplePoints(b->height, bRows);
    for (int u = 0; u < 5; u++) {
        for (int v = 0; v < 5; v++) {
            if (opaqueAt(a, aCols[u], aRows[v]) && opaqueAt(*b, aCols[u] - dx, aRows[v] - dy))
                return -1;
            if (opaqueAt(*b, bCols[u], bRows[v]) && opaqueAt(a, bCols[u] + dx, bRows[v] + dy))
                return -1;
        }
    }
    return 0;
}

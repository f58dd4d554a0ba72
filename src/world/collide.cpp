// The contact test.
#include "collide.h"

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

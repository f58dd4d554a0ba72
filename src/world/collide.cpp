// The contact test.
#include "collide.h"

#include "numbers.h"

#include <cstdint>

namespace {

// Only the key colour with full alpha is empty, unlike the draws' RGB test.
bool opaqueAt(const Sprite& s, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
    return s.row(static_cast<int>(y))[x] != colorKey;
}

// The sample columns (or rows) of a side: quarter fractions of size - 1.
void samplePoints(int size, int points[5]) {
    for (int i = 0; i < 5; i++) points[i] = nearest((size - 1) * (i * 0.25));
}

bool overlaps(int64_t d, int sizeA, int sizeB) {
    return d > 0 ? d < sizeA : -d < sizeB;
}

} // namespace

int pixelCollide(const Sprite& a, int ax, int ay, const Sprite* b, int bx, int by) {
    if (a.empty()) return 0;
    // 64 bits: positions far apart must not overflow.
    int64_t dx = int64_t{bx} - ax, dy = int64_t{by} - ay;
    if (!b) return opaqueAt(a, dx, dy) ? -1 : 0;
    if (b->empty()) return 0;
    if (!overlaps(dx, a.width, b->width) || !overlaps(dy, a.height, b->height)) return 0;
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

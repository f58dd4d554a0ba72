// Lines, boxes and circles.
#include "shapes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

typedef uint32_t Pixels4 __attribute__((vector_size(16)));

// n pixels of one colour. Short runs (the dots of bursts) are a few stores, the
// last overlapping the one before: less than the set-up of a fill.
inline void fillPixels(uint32_t* row, int n, uint32_t color) {
    if (n >= 32) {
        std::fill(row, row + n, color);
    } else if (n >= 4) {
        Pixels4 v = {color, color, color, color};
        for (int i = 0; i < n - 4; i += 4) std::memcpy(row + i, &v, sizeof v);
        std::memcpy(row + n - 4, &v, sizeof v);
    } else {
        if (n > 0) row[0] = color;
        if (n > 1) row[1] = color;
        if (n > 2) row[2] = color;
    }
}

inline void horizontalSpan(Image& target, int x1, int x2, int y, uint32_t color) {
    if (y < 0 || y >= target.height) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, target.width - 1);
    if (x1 <= x2) fillPixels(target.row(y) + x1, x2 - x1 + 1, color);
}

void orderCorners(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

} // namespace

void drawLine(Image& target, float x1, float y1, float x2, float y2, uint32_t color) {
    int ax = pixelPosition(x1), ay = pixelPosition(y1);
    int bx = pixelPosition(x2), by = pixelPosition(y2);
    if (ay == by) { // the walk below would visit every x from one end to the other
        horizontalSpan(target, std::min(ax, bx), std::max(ax, bx), ay, color);
        return;
    }
    int dx = std::abs(bx - ax), dy = -std::abs(by - ay);
    int sx = ax < bx ? 1 : -1, sy = ay < by ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        setPixel(target, ax, ay, color);
        if (ax == bx && ay == by) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, ax += sx;
        if (e2 <= dx) err += dx, ay += sy;
    }
}

void drawBox(Image& target, float x1, float y1, float x2, float y2, uint32_t color) {
    int ax = pixelPosition(x1), ay = pixelPosition(y1);
    int bx = pixelPosition(x2), by = pixelPosition(y2);
    orderCorners(ax, bx);
    orderCorners(ay, by);
    horizontalSpan(target, ax, bx, ay, color);
    horizontalSpan(target, ax, bx, by, color);
    for (int y = std::max(ay + 1, 0); y < by && y < target.height; y++) {
        setPixel(target, ax, y, color);
        setPixel(target, bx, y, color);
    }
}

void fillBox(Image& target, float x1, float y1, float x2, float y2, uint32_t color) {
    int ax = pixelPosition(x1), ay = pixelPosition(y1);
    int bx = pixelPosition(x2), by = pixelPosition(y2);
    orderCorners(ax, bx);
    orderCorners(ay, by);
    for (int y = std::max(ay, 0); y <= by && y < target.height; y++)
        horizontalSpan(target, ax, bx, y, color);
}

constexpr int smallDisc = 64;

// Both circles follow the same midpoint walk, so a filled circle covers exactly
// the outline drawn with the same centre and radius and everything inside it.
template <class Plot> constexpr void walkCircle(int radius, Plot plot) {
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        plot(x, y);
        y++;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            x--;
            err += 2 * (y - x) + 1;
        }
    }
}

void drawCircle(Image& target, float cx, float cy, float radius, uint32_t color) {
    int x0 = pixelPosition(cx), y0 = pixelPosition(cy), r = pixelPosition(radius);
    if (r < 0) return;
    walkCircle(r, [&](int x, int y) {
        setPixel(target, x0 + x, y0 + y, color);
        setPixel(target, x0 - x, y0 + y, color);
        setPixel(target, x0 + x, y0 - y, color);
        setPixel(target, x0 - x, y0 - y, color);
        setPixel(target, x0 + y, y0 + x, color);
        setPixel(target, x0 - y, y0 + x, color);
        setPixel(target, x0 + y, y0 - x, color);
        setPixel(target, x0 - y, y0 - x, color);
    });
}

namespace {

// The walk's spans on a row all centre on x0, so the widest of them covers the
// others: a small disc fills each of its rows once, as wide as this table says
// (half widths by radius and by distance from the centre row; the walk reaches
// every row).
struct DiscRows {
    int8_t halfWidth[smallDisc + 1][smallDisc + 1];
};

constexpr DiscRows discRows() {
    DiscRows t{};
    for (int r = 0; r <= smallDisc; r++) {
        int8_t* half = t.halfWidth[r];
        walkCircle(r, [&](int x, int y) {
            half[y] = static_cast<int8_t>(std::max<int>(half[y], x));
            half[x] = static_cast<int8_t>(std::max<int>(half[x], y));
        });
    }
    return t;
}

constexpr DiscRows smallDiscs = discRows();

void fillSmallDisc(Image& target, int x0, int y0, int r, uint32_t color) {
    const int8_t* half = smallDiscs.halfWidth[r];
    bool inside = x0 - r >= 0 && x0 + r < target.width && y0 - r >= 0 && y0 + r < target.height;
    for (int d = -r; d <= r; d++) {
        int w = half[std::abs(d)];
        if (!inside) {
            horizontalSpan(target, x0 - w, x0 + w, y0 + d, color);
            continue;
        }
        fillPixels(target.row(y0 + d) + x0 - w, 2 * w + 1, color);
    }
}

} // namespace

void fillCircle(Image& target, float cx, float cy, float radius, uint32_t color) {
    int x0 = pixelPosition(cx), y0 = pixelPosition(cy), r = pixelPosition(radius);
    if (r < 0) return;
    if (r <= smallDisc) {
        fillSmallDisc(target, x0, y0, r, color);
        return;
    }
    walkCircle(r, [&](int x, int y) {
        horizontalSpan(target, x0 - x, x0 + x, y0 + y, color);
        horizontalSpan(target, x0 - x, x0 + x, y0 - y, color);
        horizontalSpan(target, x0 - y, x0 + y, y0 + x, color);
        horizontalSpan(target, x0 - y, x0 + y, y0 - x, color);
    });
}

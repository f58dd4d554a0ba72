// Pictures and the screen: creation, the two picture draws, primitives and text.
#include "image.h"

#include "font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

Image makeImage(int width, int height, uint32_t fill) {
    Image image;
    if (width < 1 || height < 1) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, fill);
    return image;
}

int pixelPosition(float v) {
    if (v != v) return 0; // NaN
    // Far-off positions only need to stay far off; clamping keeps the conversion defined.
    double d = std::clamp(v, -1.0e9f, 1.0e9f);
    // A float plus a half is exact in a double, so truncating it rounds as lround
    // does, halves away from zero, without the library call.
    return d >= 0 ? static_cast<int>(d + 0.5) : -static_cast<int>(0.5 - d);
}

namespace {

// The part of a picture placed at (px, py) that lies inside the target.
struct Clip {
    int srcX, srcY, dstX, dstY, width, height;
};

bool clipPicture(const Image& target, const Image& picture, float x, float y, Clip& clip) {
    if (target.empty() || picture.empty()) return false;
    int px = pixelPosition(x), py = pixelPosition(y);
    int x0 = std::max(px, 0), y0 = std::max(py, 0);
    int x1 = std::min(px + picture.width, target.width);
    int y1 = std::min(py + picture.height, target.height);
    if (x0 >= x1 || y0 >= y1) return false;
    clip = {x0 - px, y0 - py, x0, y0, x1 - x0, y1 - y0};
    return true;
}

// t * (255 - a) + s * (a + 1) never exceeds 16 bits per channel, so two channels
// share one 32-bit product; the result equals t + floor((s - t) * (a + 1) / 256).
inline uint32_t blendPixel(uint32_t t, uint32_t s, uint32_t keep, uint32_t take) {
    uint32_t rb = (((t & 0x00FF00FF) * keep + (s & 0x00FF00FF) * take) >> 8) & 0x00FF00FF;
    uint32_t ag = (((t >> 8) & 0x00FF00FF) * keep + ((s >> 8) & 0x00FF00FF) * take) & 0xFF00FF00;
    return rb | ag;
}

// Vectors of pixels, and of their channels in 16-bit lanes: 16 bytes for the
// baseline, 32 for AVX2.
typedef uint32_t Pixels4 __attribute__((vector_size(16)));
typedef uint16_t Channels8 __attribute__((vector_size(16)));
typedef uint32_t Pixels8 __attribute__((vector_size(32)));
typedef uint16_t Channels16 __attribute__((vector_size(32)));

// blendPixel on a vector of pixels. A channel's two products never exceed
// 255 * 256 together, so each channel gets a 16-bit lane of its own and a
// 16-bit multiply; shifting the 16-bit lanes by 8 moves alpha and green down
// without a mask. The keyed pixels keep the target's colour; a run of drawn
// pixels has none.
template <class Pixels, class Channels, bool keyed>
[[gnu::always_inline]] inline void blendSpan(uint32_t* dst, const uint32_t* src, int n,
                                             uint32_t opacity) {
    constexpr int lanes = sizeof(Pixels) / 4;
    uint16_t keep = static_cast<uint16_t>(255 - opacity), take = static_cast<uint16_t>(opacity + 1);
    int i = 0;
    for (; i + lanes <= n; i += lanes) {
        Pixels s, t;
        std::memcpy(&s, src + i, sizeof s);
        std::memcpy(&t, dst + i, sizeof t);
        Channels rb = ((Channels)(t & 0x00FF00FF) * keep + (Channels)(s & 0x00FF00FF) * take) >> 8;
        Channels ag = (((Channels)t >> 8) * keep + ((Channels)s >> 8) * take) & 0xFF00;
        Pixels out = (Pixels)(rb | ag);
        if constexpr (keyed) out = (s & 0x00FFFFFF) == 0x00FF00FF ? t : out;
        std::memcpy(dst + i, &out, sizeof out);
    }
    for (; i < n; i++) {
        uint32_t s = src[i], t = dst[i];
        if (!keyed || !isKeyColor(s)) dst[i] = blendPixel(t, s, keep, take);
    }
}

// Always storing lets the compiler turn this loop into vector code.
[[gnu::always_inline]] inline void keyedSpan(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; i++) {
        uint32_t s = src[i], t = dst[i];
        dst[i] = (s & 0x00FFFFFF) == 0x00FF00FF ? t : s;
    }
}

template <class Pixels>
[[gnu::always_inline]] inline void copyPixels(uint32_t* dst, const uint32_t* src) {
    Pixels p;
    std::memcpy(&p, src, sizeof p);
    std::memcpy(dst, &p, sizeof p);
}

// Drawn pixels only: a run is copied whole, a vector at a time, the last vector
// overlapping the one before (runs are short: a library call would cost more).
template <class Pixels>
[[gnu::always_inline]] inline void copySpan(uint32_t* dst, const uint32_t* src, int n) {
    constexpr int lanes = sizeof(Pixels) / 4;
    if (n >= lanes) {
        for (int i = 0; i < n - lanes; i += lanes) copyPixels<Pixels>(dst + i, src + i);
        copyPixels<Pixels>(dst + n - lanes, src + n - lanes);
    } else if (lanes > 4 && n >= 4) {
        copyPixels<Pixels4>(dst, src);
        copyPixels<Pixels4>(dst + n - 4, src + n - 4);
    } else {
        for (int i = 0; i < n && i < 4; i++) dst[i] = src[i];
    }
}

// The part of a picture to draw and the place it goes, row by row, and the
// picture's runs of drawn pixels when it has them.
struct Rows {
    uint32_t* dst;
    const uint32_t* src;
    int dstPitch, srcPitch, width, height;
    const PixelRun* runs;
    const int* runStarts; // from the first row drawn
    int srcX;
};

Rows rowsOf(Image& target, const Image& picture, const Clip& c) {
    bool indexed = !picture.runStarts.empty();
    return {target.row(c.dstY) + c.dstX,
            picture.row(c.srcY) + c.srcX,
            target.width,
            picture.width,
            c.width,
            c.height,
            indexed ? picture.runs.data() : nullptr,
            indexed ? picture.runStarts.data() + c.srcY : nullptr,
            c.srcX};
}

// Calls span(dst, src, n) for every row: on the whole clipped row, or on each
// part of a run inside it (the whole run when no side is clipped).
template <class Span> [[gnu::always_inline]] inline void forEachSpan(const Rows& r, Span span) {
    uint32_t* dst = r.dst;
    const uint32_t* src = r.src;
    if (!r.runs) {
        for (int y = 0; y < r.height; y++, dst += r.dstPitch, src += r.srcPitch)
            span(dst, src, r.width);
        return;
    }
    bool whole = r.srcX == 0 && r.width == r.srcPitch;
    for (int y = 0; y < r.height; y++, dst += r.dstPitch, src += r.srcPitch) {
        const PixelRun* run = r.runs + r.runStarts[y];
        const PixelRun* end = r.runs + r.runStarts[y + 1];
        for (; run < end; run++) {
            if (whole) {
                span(dst + run->from, src + run->from, run->to - run->from);
                continue;
            }
            int from = std::max(run->from - r.srcX, 0), to = std::min(run->to - r.srcX, r.width);
            if (from < to) span(dst + from, src + from, to - from);
        }
    }
}

template <class Pixels, class Channels>
[[gnu::always_inline]] inline void blendRows(const Rows& r, uint32_t opacity) {
    if (r.runs)
        forEachSpan(r, [opacity](uint32_t* dst, const uint32_t* src, int n) {
            blendSpan<Pixels, Channels, false>(dst, src, n, opacity);
        });
    else
        forEachSpan(r, [opacity](uint32_t* dst, const uint32_t* src, int n) {
            blendSpan<Pixels, Channels, true>(dst, src, n, opacity);
        });
}

template <class Pixels> [[gnu::always_inline]] inline void keyedRows(const Rows& r) {
    if (r.runs)
        forEachSpan(
            r, [](uint32_t* dst, const uint32_t* src, int n) { copySpan<Pixels>(dst, src, n); });
    else
        forEachSpan(r, [](uint32_t* dst, const uint32_t* src, int n) { keyedSpan(dst, src, n); });
}

// Each draw is compiled twice: for the x86-64 baseline and, inlined, for AVX2.
void blendBaseline(const Rows& r, uint32_t opacity) {
    blendRows<Pixels4, Channels8>(r, opacity);
}
void keyedBaseline(const Rows& r) {
    keyedRows<Pixels4>(r);
}
// AVX2 exists only on x86; elsewhere (WebAssembly) the baseline is the only path.
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void blendAvx2(const Rows& r, uint32_t opacity) {
    blendRows<Pixels8, Channels16>(r, opacity);
}
[[gnu::target("avx2")]] void keyedAvx2(const Rows& r) {
    keyedRows<Pixels8>(r);
}

// Also called from static initialisation, before the compiler's own CPU check has run.
bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
void blendAvx2(const Rows& r, uint32_t opacity) {
    blendBaseline(r, opacity);
}
void keyedAvx2(const Rows& r) {
    keyedBaseline(r);
}
bool hasAvx2() {
    return false;
}
#endif

struct Draws {
    void (*blend)(const Rows&, uint32_t);
    void (*keyed)(const Rows&);
};

constexpr Draws baselineDraws{blendBaseline, keyedBaseline};
constexpr Draws avx2Draws{blendAvx2, keyedAvx2};

Draws draws = hasAvx2() ? avx2Draws : baselineDraws;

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

void indexRuns(Image& picture) {
    // Short runs cost more to walk through than the pixels they skip.
    constexpr long pixelsPerRun = 16;
    std::vector<PixelRun> runs;
    std::vector<int> starts;
    long opaque = 0;
    for (int y = 0; y < picture.height; y++) {
        starts.push_back(static_cast<int>(runs.size()));
        const uint32_t* row = picture.row(y);
        for (int x = 0; x < picture.width;) {
            if (isKeyColor(row[x])) {
                x++;
                continue;
            }
            int from = x;
            while (x < picture.width && !isKeyColor(row[x])) x++;
            runs.push_back({from, x});
            opaque += x - from;
        }
    }
    starts.push_back(static_cast<int>(runs.size()));
    bool worth = !picture.empty() && opaque >= pixelsPerRun * static_cast<long>(runs.size());
    picture.runs = worth ? std::move(runs) : std::vector<PixelRun>{};
    picture.runStarts = worth ? std::move(starts) : std::vector<int>{};
}

void indexSolid(Image& picture) {
    const size_t words = static_cast<size_t>(picture.solidWords());
    picture.solid.assign(words * static_cast<size_t>(std::max(picture.height, 0)), 0);
    for (int y = 0; y < picture.height; y++) {
        const uint32_t* row = picture.row(y);
        uint64_t* bits = picture.solid.data() + static_cast<size_t>(y) * words;
        for (int x = 0; x < picture.width; x++)
            if (row[x] != colorKey) bits[x >> 6] |= uint64_t{1} << (x & 63);
    }
}

namespace {
thread_local constinit DrawnArea drawn{};
}

DrawnArea& drawnArea() {
    return drawn;
}

void drawKeyed(Image& target, const Image& picture, float x, float y) {
    Clip c;
    if (!clipPicture(target, picture, x, y, c)) return;
    drawn.keyed += static_cast<long long>(c.width) * c.height;
    draws.keyed(rowsOf(target, picture, c));
}

void drawBlended(Image& target, const Image& picture, float x, float y, int opacity) {
    Clip c;
    if (!clipPicture(target, picture, x, y, c)) return;
    drawn.blended += static_cast<long long>(c.width) * c.height;
    uint32_t a = static_cast<uint32_t>(std::clamp(opacity, 0, 255));
    draws.blend(rowsOf(target, picture, c), a);
}

bool useDrawPath(DrawPath path) {
    if (path == DrawPath::avx2 && !hasAvx2()) return false;
    draws = path == DrawPath::avx2 ? avx2Draws : baselineDraws;
    return true;
}

DrawPath bestDrawPath() {
    return hasAvx2() ? DrawPath::avx2 : DrawPath::baseline;
}

uint32_t getPixel(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.row(y)[x];
}

void setPixel(Image& image, int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.row(y)[x] = color;
}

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

void copyRect(const Image& source, int x1, int y1, int x2, int y2, Image& picture) {
    orderCorners(x1, x2);
    orderCorners(y1, y2);
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) setPixel(picture, x - x1, y - y1, getPixel(source, x, y));
}

void drawText(Image& target, float x, float y, std::string_view text, uint32_t color) {
    int px = pixelPosition(x), py = pixelPosition(y);
    for (size_t i = 0; i < text.size(); i++) {
        int cellX = px + 8 * static_cast<int>(i);
        if (cellX >= target.width) break;
        if (cellX + 8 <= 0) continue;
        const uint8_t* rows = Font::glyph(static_cast<unsigned char>(text[i]));
        for (int r = 0; r < 8; r++)
            for (int b = 0; b < 8; b++)
                if (rows[r] & (0x80 >> b)) setPixel(target, cellX + b, py + r, color);
    }
}

namespace {
int textCursorRow = 1;
}

void moveTextCursor(int row) {
    textCursorRow = row;
}

void printLine(Image& target, std::string_view text, uint32_t color) {
    drawText(target, 0, static_cast<float>((textCursorRow - 1) * 8), text, color);
    textCursorRow++;
}

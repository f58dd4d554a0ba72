// The two picture draws, keyed and blended, each on the baseline and on AVX2.
#include "blits.h"

#include <algorithm>
#include <cstring>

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

} // namespace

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

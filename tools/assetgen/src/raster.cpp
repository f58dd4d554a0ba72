/*
 * A small software rasteriser with hard pixel edges. Shapes are functions tested at pixel centres
 * to fill a Mask; Light derives brightness from that mask alone, paint writes shader colours where
 * the mask is set, and outline then darkens what was painted. Colours stay unclamped doubles until
 * Image::set stores them. The noise functions hash lattice points instead of keeping state, so a
 * value depends only on seed and position.
 */
#include "raster.h"

#include "rng.h"

#include <algorithm>
#include <cmath>

namespace ag {

Col operator+(Col a, Col b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Col operator*(Col c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}
Col mix(Col a, Col b, double t) {
    return a * (1.0 - t) + b * t;
}
Col rgb(double r, double g, double b) {
    return {r, g, b};
}

// Needs at least two stops, since size() - 2 is unsigned. With three stops, t = 0.75 scales to
// 1.5, halfway between the second and third; t = 1 uses the last pair with a fraction of 1.
Col ramp(const std::vector<Col>& stops, double t) {
    t = std::clamp(t, 0.0, 1.0) * double(stops.size() - 1);
    const size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - double(i));
}

Rgb to_rgb(Col c) {
    // Clamping comes before the narrowing cast, so an overlit 300 is stored as 255 instead of
    // wrapping to 44.
    auto q = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return {q(c.r), q(c.g), q(c.b)};
}

Col to_col(Rgb c) {
    return {double(c.r), double(c.g), double(c.b)};
}

Image::Image(int w, int h, Rgb fill) : w_(w), h_(h), px_(static_cast<size_t>(w * h), fill) {}

void Image::set(int x, int y, Rgb c) {
    if (inside(x, y)) px_[static_cast<size_t>(y * w_ + x)] = c;
}

Mask::Mask(int w, int h, bool wrap_x) : w_(w), h_(h), wrap_x_(wrap_x), m_(size_t(w * h), 0) {}

bool Mask::get(int x, int y) const {
    // The second modulo handles negative x: in a width of 400, -1 becomes 399. Only x wraps; above
    // and below the mask counts as outside.
    if (wrap_x_) x = ((x % w_) + w_) % w_;
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return false;
    return m_[static_cast<size_t>(y * w_ + x)] != 0;
}

void Mask::set(int x, int y, bool v) {
    if (x >= 0 && y >= 0 && x < w_ && y < h_) m_[static_cast<size_t>(y * w_ + x)] = v ? 1 : 0;
}

Shape circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ellipse(double cx, double cy, double rx, double ry) {
    return [=](double x, double y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0;
    };
}

Shape rect(double x0, double y0, double x1, double y1) {
    // The far sides are excluded, so adjoining rectangles share no pixel.
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape polygon(std::vector<Pt> pts) {
    return [pts = std::move(pts)](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Pt a = pts[i], b = pts[j];
            // Even-odd rule: each edge crossed to the right of the point flips the answer. The
            // first test also rules out horizontal edges, so the division by b.y - a.y cannot be
            // by zero.
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
}

void fill(Mask& m, const Shape& s, bool value) {
    // Pixels outside the shape are left as they were, so value = false cuts a hole in an existing
    // mask.
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (s(x + 0.5, y + 0.5)) m.set(x, y, value);
}

Mask mask_of(int w, int h, const Shape& s, bool wrap_x) {
    Mask m(w, h, wrap_x);
    fill(m, s);
    return m;
}

Mask mask_union(const Mask& a, const Mask& b) {
    Mask r = a;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (b.get(x, y)) r.set(x, y, true);
    return r;
}

Mask mask_minus(const Mask& a, const Mask& b) {
    Mask r = a;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (b.get(x, y)) r.set(x, y, false);
    return r;
}

namespace {

// Searches the square around a pixel for the nearest uncovered one. The boundary lies half a pixel
// before that centre, so a pixel beside the outside gets 0.5; reach + 1 means none was found. The
// cost per pixel grows with the square of reach.
double edge_distance(const Mask& m, int x, int y, int reach) {
    double best = reach + 1.0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (!m.get(x + dx, y + dy))
                best = std::min(best, std::sqrt(double(dx * dx + dy * dy)) - 0.5);
    return best;
}

} // namespace

// Builds a height map that rises from the rim as a quarter circle and is level at 1 from bevel
// pixels inward, then lights its slopes.
Light::Light(const Mask& m, double bevel, double strength)
    : w_(m.width()), f_(size_t(m.width() * m.height()), 1.0) {
    const int reach = static_cast<int>(std::ceil(bevel)) + 1;
    std::vector<double> h(f_.size(), 0.0);
    auto height = [&](int x, int y) {
        if (!m.get(x, y)) return 0.0;
        const double t = std::min(edge_distance(m, x, y, reach) / bevel, 1.0);
        return std::sqrt(1.0 - (1.0 - t) * (1.0 - t));
    };
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < w_; ++x) h[size_t(y * w_ + x)] = height(x, y);
    auto hv = [&](int x, int y) {
        // Neighbours past an unwrapped border reuse the border pixel, so the index stays valid and
        // the border adds no extra cliff.
        x = m.wraps() ? ((x % w_) + w_) % w_ : std::clamp(x, 0, w_ - 1);
        y = std::clamp(y, 0, m.height() - 1);
        return m.get(x, y) ? h[size_t(y * w_ + x)] : 0.0;
    };
    const double lx = -1.0, ly = -1.0, lz = 1.5, ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    // Dividing by the brightness of a level surface makes flat areas exactly 0.35 + 0.65 = 1.0.
    // Slopes facing the light reach about 1.24, and those turned away stop at 0.35.
    const double flat = lz / ll;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < w_; ++x) {
            // Heights run from 0 to 1 over bevel pixels, so multiplying by bevel gives wide and
            // narrow bevels the same steepness.
            const double gx = (hv(x + 1, y) - hv(x - 1, y)) * 0.5 * bevel * strength;
            const double gy = (hv(x, y + 1) - hv(x, y - 1)) * 0.5 * bevel * strength;
            const double nx = -gx, ny = -gy, nl = std::sqrt(nx * nx + ny * ny + 1.0);
            const double d = std::max(0.0, (nx * lx + ny * ly + lz) / (nl * ll));
            f_[size_t(y * w_ + x)] = 0.35 + 0.65 * d / flat;
        }
}

double sphere_light(double cx, double cy, double r, double x, double y) {
    const double nx = (x - cx) / r, ny = (y - cy) / r;
    // Points beyond the radius would give a negative root, so they are treated as the sphere's
    // rim.
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    const double d = (-nx - ny + 1.5 * nz) / std::sqrt(4.25);
    return 0.3 + 0.9 * std::max(0.0, d);
}

void paint(Image& img, const Mask& m, const Shader& shade) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (m.get(x, y)) img.set(x, y, shade(x, y));
}

void paint_lit(Image& img, const Mask& m, const Shader& colour, double bevel, double edge) {
    const Light light(m, bevel);
    paint(img, m, [&](int x, int y) { return colour(x, y) * light.at(x, y); });
    // An edge of 1.0 or more means no outline. It must follow paint because it scales the colours
    // already there.
    if (edge < 1.0) outline(img, m, edge);
}

void paint_lit(Image& img, const Mask& m, Col colour, double bevel, double edge) {
    paint_lit(
        img, m, [colour](int, int) { return colour; }, bevel, edge);
}

void paint_flat(Image& img, const Mask& m, Col c) {
    paint(img, m, [c](int, int) { return c; });
}

bool on_edge(const Mask& m, int x, int y) {
    return m.get(x, y) &&
           (!m.get(x - 1, y) || !m.get(x + 1, y) || !m.get(x, y - 1) || !m.get(x, y + 1));
}

void outline(Image& img, const Mask& m, double k) {
    Image src = img;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (on_edge(m, x, y)) img.set(x, y, to_col(src.get(x, y)) * k);
}

void line(Image& img, Pt a, Pt b, Col c) {
    // One step per pixel of the longer axis leaves no gaps. A zero-length line has 0 steps and
    // still sets one pixel.
    const int steps =
        static_cast<int>(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps ? double(i) / steps : 0.0;
        img.set(static_cast<int>(std::floor(a.x + (b.x - a.x) * t)),
                static_cast<int>(std::floor(a.y + (b.y - a.y) * t)), c);
    }
}

namespace {

double lattice(uint64_t seed, int ix, int iy) {
    // The casts to 32 bits keep a negative iy from spreading its sign bits over ix. The top 53
    // hash bits then become a value from 0 up to, but not including, 1.
    const uint64_t k = seed * 0x100000001B3ull ^ (uint64_t(uint32_t(ix)) << 32) ^ uint32_t(iy);
    return static_cast<double>(mix64(k) >> 11) * 0x1.0p-53;
}

double smooth(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

} // namespace

double value_noise(uint64_t seed, double x, double y, int period_x) {
    const double fx = std::floor(x), fy = std::floor(y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy), x1 = x0 + 1;
    if (period_x > 0) {
        // With a period of 16, cell 15 blends into cell 0. Only x wraps.
        x0 = ((x0 % period_x) + period_x) % period_x;
        x1 = (x0 + 1) % period_x;
    }
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double a = lattice(seed, x0, y0), b = lattice(seed, x1, y0);
    const double c = lattice(seed, x0, y0 + 1), d = lattice(seed, x1, y0 + 1);
    return (a + (b - a) * tx) * (1.0 - ty) + (c + (d - c) * tx) * ty;
}

double fbm(uint64_t seed, double x, double y, int octaves, int period_x) {
    double sum = 0.0, amp = 1.0, norm = 0.0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * value_noise(seed + uint64_t(i) * 7919, x, y, period_x);
        norm += amp;
        amp *= 0.5;
        x *= 2.0;
        y *= 2.0;
        // The period doubles along with x, so every octave repeats over the same stretch of the
        // original x. Dividing by norm, 1.75 for three octaves, keeps the result in 0..1; octaves
        // must be at least 1.
        period_x *= 2;
    }
    return sum / norm;
}

void guard_key(Image& img, bool allow_key) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Rgb c = img.get(x, y);
            if (allow_key && c == kKey) continue;
            // The distance from magenta summed over the channels. (250, 20, 240) scores 5 + 20 +
            // 15 = 40, so green rises by 100 to reach exactly 140. With allow_key off, pure
            // magenta is shifted too.
            const int dist = (255 - c.r) + c.g + (255 - c.b);
            if (dist < 140) {
                c.g = static_cast<uint8_t>(std::min(255, c.g + 140 - dist));
                img.set(x, y, c);
            }
        }
}

} // namespace ag

#include "pictures.h"
#include "rng.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ag {
namespace {

constexpr int kW = 800, kH = 480;
constexpr double kTau = 2.0 * std::numbers::pi;

// Everything that varies along x is periodic in kW so the picture tiles.
double wave(double x, int cycles, double phase) {
    return std::sin(kTau * cycles * x / kW + phase);
}

double far_ridge(int x) {
    return 350.0 + 22.0 * wave(x, 2, 1.0) + 12.0 * wave(x, 5, 2.0) +
           14.0 * fbm(501, x / 20.0, 0.5, 3, kW / 20);
}

double near_ridge(int x) {
    return 408.0 + 18.0 * wave(x, 3, 0.3) + 9.0 * wave(x, 7, 0.5) +
           16.0 * fbm(502, x / 16.0, 0.5, 3, kW / 16);
}

Col sky(int x, int y) {
    const double t = y / double(kH);
    Col c = mix(rgb(3, 4, 14), rgb(14, 10, 32), std::min(1.0, t * 1.3));
    // Warping the lookup hides the square lattice of the noise; the offsets wrap too.
    const double wx = 60.0 * (fbm(513, x / 200.0, y / 200.0, 3, kW / 200) - 0.5);
    const double wy = 60.0 * (fbm(514, x / 200.0, y / 200.0, 3, kW / 200) - 0.5);
    const double n = fbm(511, (x + wx) / 100.0, (y + wy) / 100.0, 5, kW / 100);
    const double m = fbm(512, (x + wx) / 160.0, (y + wy) / 80.0, 4, kW / 160);
    const double glow = std::max(0.0, n - 0.48) * 2.2;
    c = c + mix(rgb(46, 18, 62), rgb(10, 40, 58), m) * glow;
    return c;
}

void draw_stars(Image& img) {
    Rng rng(0x5eed5);
    for (int i = 0; i < 340; ++i) {
        const int x = rng.below(kW), y = rng.below(360);
        const double b = 40.0 + 110.0 * std::pow(rng.uniform(), 2.0);
        const Col tint = rng.below(3) == 0 ? rgb(0.8, 0.9, 1.0) : rgb(1.0, 0.95, 0.85);
        const Col star = rgb(b * tint.r, b * tint.g, b * tint.b);
        img.set(x, y, star);
        if (i % 23 == 0) {
            const Col halo = star * 0.45;
            img.set((x + 1) % kW, y, halo);
            img.set((x + kW - 1) % kW, y, halo);
            img.set(x, y + 1, halo);
            img.set(x, std::max(0, y - 1), halo);
        }
    }
}

void draw_moon(Image& img) {
    const double cx = 590, cy = 120, r = 38;
    for (int y = int(cy - r); y <= int(cy + r); ++y)
        for (int x = int(cx - r); x <= int(cx + r); ++x) {
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > r) continue;
            const double l = sphere_light(cx, cy, r, x + 0.5, y + 0.5);
            const double n = fbm(521, x / 9.0, y / 9.0, 3);
            img.set(x, y,
                    mix(rgb(14, 14, 30), rgb(50, 48, 78), std::min(1.0, l * (0.7 + 0.5 * n))));
        }
}

void draw_ridges(Image& img) {
    for (int x = 0; x < kW; ++x) {
        const int far = static_cast<int>(far_ridge(x)), near = static_cast<int>(near_ridge(x));
        for (int y = far; y < kH; ++y) {
            const double n = fbm(531, x / 12.0, y / 12.0, 2, kW / 12);
            Col c = mix(rgb(20, 17, 40), rgb(14, 12, 30), (y - far) / 130.0) * (0.9 + 0.2 * n);
            if (y == far) c = rgb(34, 30, 62);
            img.set(x, y, c);
        }
        for (int y = near; y < kH; ++y) {
            const double n = fbm(532, x / 10.0, y / 10.0, 2, kW / 10);
            Col c = rgb(9, 8, 20) * (0.85 + 0.3 * n);
            if (y == near) c = rgb(24, 20, 44);
            img.set(x, y, c);
        }
    }
}

} // namespace

Image make_background() {
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.set(x, y, sky(x, y));
    draw_stars(img);
    draw_moon(img);
    draw_ridges(img);
    return img;
}

} // namespace ag

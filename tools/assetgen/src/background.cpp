#include "pictures.h"
#include "scenery.h"

#include <algorithm>
#include <cmath>

namespace ag {
namespace {

constexpr int kW = kSceneW, kH = kSceneH;

// A hazy late afternoon: pale, soft and low in contrast, because missiles, bursts, the boss's
// health box and the level messages are drawn in pure black over it. Nothing here gets darker
// than the near hills' foot or has fine detail that could be mistaken for something to dodge.

double far_ridge(int x) {
    // Flat-topped cliffs: the noise is clipped so the tops run level for a while.
    const double n = fbm(601, x / 50.0, 0.5, 2, kW / 50);
    const double mesa = std::clamp((n - 0.45) * 6.0, 0.0, 1.0);
    return 322.0 - 40.0 * mesa + 5.0 * wave(x, 3, 0.8) + 2.0 * wave(x, 11, 2.1);
}

double near_ridge(int x) {
    return 392.0 + 16.0 * wave(x, 2, 0.4) + 8.0 * wave(x, 5, 1.9) +
           10.0 * (fbm(602, x / 50.0, 0.5, 3, kW / 50) - 0.5);
}

Col sky(int x, int y) {
    const double t = std::clamp(y / 330.0, 0.0, 1.0);
    Col c = mix(rgb(118, 142, 182), rgb(198, 190, 192), std::pow(t, 1.6));
    // A sun low behind the haze: only a broad glow, no disc.
    const double gx = wrapped_dx(x, 540.0) / 220.0, gy = (y - 300.0) / 120.0;
    c = c + rgb(26, 17, 6) * std::exp(-(gx * gx + gy * gy));
    // Long, faint streaks of cloud.
    const double n = fbm(611, x / 200.0, y / 36.0, 3, kW / 200);
    const double band = std::exp(-std::pow((y - 150.0) / 110.0, 2.0));
    return c + rgb(10, 10, 9) * ((n - 0.5) * 2.0 * band);
}

Col far_hills(int x, int y, double ridge) {
    const double depth = std::clamp((y - ridge) / 90.0, 0.0, 1.0);
    const Col c = mix(rgb(176, 172, 188), rgb(158, 160, 182), depth);
    return c * (0.98 + 0.04 * fbm(621, x / 60.0, y / 30.0, 2, kW / 60));
}

Col near_hills(int x, int y, double ridge) {
    const double depth = std::clamp((y - ridge) / 80.0, 0.0, 1.0);
    const Col c = mix(rgb(146, 154, 176), rgb(130, 140, 164), depth);
    return c * (0.97 + 0.06 * fbm(631, x / 50.0, y / 25.0, 2, kW / 50));
}

Col pixel(int x, int y) {
    Col c = sky(x, y);
    const double far = far_ridge(x), near = near_ridge(x);
    c = mix(c, far_hills(x, y, far), below(y, far));
    // Haze gathers in the valley between the ranges.
    const double haze = std::exp(-std::pow((y - near + 8.0) / 26.0, 2.0)) * below(y, far);
    c = mix(c, rgb(196, 190, 196), 0.35 * haze);
    return mix(c, near_hills(x, y, near), below(y, near));
}

} // namespace

Image make_background() {
    Image img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.set(x, y, pixel(x, y));
    return img;
}

} // namespace ag

/*
 * Building blocks for pictures of kSceneW by kSceneH that tile sideways. Horizontal distances go
 * through wrapped_dx and noise repeats over the full width, so the left and right ends meet. The
 * colour helpers take a colour and return a changed one, so they can be chained inside the pixel
 * function given to render, which clamps only on storing.
 */
#include "scenery.h"

#include "rng.h"

#include <stdexcept>

namespace ag {

// Whole cells must fit the width for the noise to wrap, so any other cell size throws. cell_y is
// free, as nothing wraps vertically.
double ring_fbm(uint64_t seed, double x, double y, int cell, double cell_y, int octaves) {
    if (cell <= 0 || kSceneW % cell != 0)
        throw std::logic_error("a noise cell that does not divide the width leaves a seam");
    return fbm(seed, x / cell, y / cell_y, octaves, kSceneW / cell);
}

Columns::Columns(const std::function<double(int x)>& f) : v_(kSceneW) {
    for (int x = 0; x < kSceneW; ++x) v_[static_cast<size_t>(x)] = f(x);
}

std::vector<Spike> scatter(uint64_t seed, SpikeRange r) {
    Rng rng(seed);
    std::vector<Spike> spikes;
    for (int i = 0; i < r.count; ++i) {
        // Each spike gets its own slot and keeps a tenth of it clear at both ends, so centres are
        // spread out but uneven.
        const double x = (i + rng.range(0.1, 0.9)) * kSceneW / r.count;
        const double w = rng.range(r.min_half_width, r.max_half_width);
        spikes.push_back({x, w, rng.range(r.min_length, r.max_length)});
    }
    return spikes;
}

double spikes_at(const std::vector<Spike>& spikes, double x, double sharpness) {
    double longest = 0.0;
    for (const Spike& s : spikes) {
        const double t = wrapped_dx(x, s.x) / s.half_width;
        // The longest spike wins where several overlap. Halfway out, a length of 40 gives 20 at
        // sharpness 1 and 10 at sharpness 2.
        if (t < 1.0) longest = std::max(longest, s.length * std::pow(1.0 - t, sharpness));
    }
    return longest;
}

Sparkles::Sparkles(uint64_t seed, int count, double y_top, double y_bottom)
    : v_(static_cast<size_t>(kSceneW * kSceneH), 0.0) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double cx = rng.range(0.0, kSceneW), cy = rng.range(y_top, y_bottom);
        const double strength = rng.range(0.35, 1.0);
        for (int y = static_cast<int>(cy) - 1; y <= static_cast<int>(cy) + 2; ++y)
            for (int dx = -1; dx <= 2; ++dx) {
                // Adding kSceneW before the modulo lets a sparkle at the left edge spill onto the
                // right; rows outside the picture are skipped instead.
                const int x = (static_cast<int>(cx) + dx + kSceneW) % kSceneW;
                if (y < 0 || y >= kSceneH) continue;
                const double d = std::hypot(wrapped_dx(x + 0.5, cx), y + 0.5 - cy);
                double& v = v_[static_cast<size_t>(y * kSceneW + x)];
                v = std::max(v, strength * std::clamp(1.2 - d, 0.0, 1.0));
            }
    }
}

Col glow(Col c, Col tint, Pt at, double rx, double ry, int x, int y) {
    const double gx = wrapped_dx(x, at.x) / rx, gy = (y - at.y) / ry;
    return c + tint * std::exp(-(gx * gx + gy * gy));
}

Col streaks(Col c, uint64_t seed, Col tint, double centre_y, double spread, int x, int y) {
    // The cells are far wider than high, which stretches the noise into streaks. The 200 must
    // divide kSceneW.
    const double n = ring_fbm(seed, x, y, 200, 36.0, 3);
    const double band = std::exp(-std::pow((y - centre_y) / spread, 2.0));
    return c + tint * ((n - 0.5) * 2.0 * band);
}

Col mottle(Col c, uint64_t seed, int cell, double cell_y, double amount, int x, int y) {
    // The factor is centred on 1: an amount of 0.3 gives 0.85 to 1.15.
    return c * (1.0 - amount * 0.5 + amount * ring_fbm(seed, x, y, cell, cell_y, 2));
}

Col haze(Col c, Col mist, double strength, double centre_y, double spread, double y) {
    return mix(c, mist, strength * std::exp(-std::pow((y - centre_y) / spread, 2.0)));
}

Col vertical(const std::vector<Col>& stops, double y, double y_end, double curve) {
    // A curve above 1 holds the first stops longer: at half of y_end, 2 gives 0.25. Past y_end the
    // last stop stays.
    return ramp(stops, std::pow(std::clamp(y / y_end, 0.0, 1.0), curve));
}

Image render(const std::function<Col(int x, int y)>& pixel) {
    Image img(kSceneW, kSceneH);
    for (int y = 0; y < kSceneH; ++y)
        for (int x = 0; x < kSceneW; ++x) img.set(x, y, pixel(x, y));
    return img;
}

} // namespace ag

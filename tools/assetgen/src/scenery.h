#pragma once

// What every backdrop of the game is built from: 800 x 480 pictures whose left
// and right edges meet, so every function of x here repeats every 800 pixels.

#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace ag {

constexpr int kSceneW = 800, kSceneH = 480;
constexpr double kTau = 2.0 * std::numbers::pi;

inline double wave(double x, int cycles, double phase) {
    return std::sin(kTau * cycles * x / kSceneW + phase);
}

// Distance along x on the ring of width kSceneW.
inline double wrapped_dx(double x, double cx) {
    const double d = std::abs(x - cx);
    return std::min(d, kSceneW - d);
}

// Coverage of a ridge's edge, so the skyline is smooth rather than stair-stepped.
inline double below(double y, double ridge) {
    return std::clamp(y + 1.0 - ridge, 0.0, 1.0);
}

// The same for an edge hanging from above: a ceiling's lower edge.
inline double above(double y, double edge) {
    return std::clamp(edge - y, 0.0, 1.0);
}

// Noise in 0..1 that repeats along x: cell must divide the picture's width.
double ring_fbm(uint64_t seed, double x, double y, int cell, double cell_y, int octaves);

// A value per column, worked out once.
class Columns {
  public:
    explicit Columns(const std::function<double(int x)>& f);
    double operator[](int x) const { return v_[static_cast<size_t>(x)]; }

  private:
    std::vector<double> v_;
};

// Points spread along the ring, one in each of count equal stretches: spires, teeth, towers.
struct Spike {
    double x, half_width, length;
};

struct SpikeRange {
    int count;
    double min_half_width, max_half_width, min_length, max_length;
};

std::vector<Spike> scatter(uint64_t seed, SpikeRange r);
// The longest spike at x; sharpness 1 gives straight flanks, more gives thinner tips.
double spikes_at(const std::vector<Spike>& spikes, double x, double sharpness);

// Small soft points of light (stars, embers, drifting motes) between two heights.
class Sparkles {
  public:
    Sparkles(uint64_t seed, int count, double y_top, double y_bottom);
    // 0 where there is none, up to 1 at a point's centre.
    double at(int x, int y) const { return v_[static_cast<size_t>(y * kSceneW + x)]; }

  private:
    std::vector<double> v_;
};

// A broad glow of tint around a point, on the ring.
Col glow(Col c, Col tint, Pt at, double rx, double ry, int x, int y);
// Long faint streaks of cloud, mist or current in a band around centre_y.
Col streaks(Col c, uint64_t seed, Col tint, double centre_y, double spread, int x, int y);
// Mottles a colour by up to amount of itself.
Col mottle(Col c, uint64_t seed, int cell, double cell_y, double amount, int x, int y);
// Haze gathering in a band around centre_y.
Col haze(Col c, Col mist, double strength, double centre_y, double spread, double y);
// A vertical ramp through the colours, t from 0 at the top to 1 at y_end.
Col vertical(const std::vector<Col>& stops, double y, double y_end, double curve = 1.0);

Image render(const std::function<Col(int x, int y)>& pixel);

} // namespace ag

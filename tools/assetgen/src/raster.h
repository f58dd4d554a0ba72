#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ag {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The game treats exact magenta as transparent.
inline constexpr Rgb kKey{255, 0, 255};

// Working colour in 0..255 floating point, clamped only when stored.
struct Col {
    double r = 0, g = 0, b = 0;
};

Col operator+(Col a, Col b);
Col operator*(Col c, double k);
Col mix(Col a, Col b, double t);
Col rgb(double r, double g, double b);
// Evenly spaced colour stops, t from 0 to 1.
Col ramp(const std::vector<Col>& stops, double t);
Rgb to_rgb(Col c);
Col to_col(Rgb c);

class Image {
  public:
    Image(int w, int h, Rgb fill = kKey);
    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Rgb get(int x, int y) const { return px_[static_cast<size_t>(y * w_ + x)]; }
    void set(int x, int y, Rgb c);
    void set(int x, int y, Col c) { set(x, y, to_rgb(c)); }
    bool is_key(int x, int y) const { return get(x, y) == kKey; }

  private:
    int w_, h_;
    std::vector<Rgb> px_;
};

// Coverage of one shape. With wrap_x the left and right ends join, for strips laid end to end.
class Mask {
  public:
    Mask(int w, int h, bool wrap_x = false);
    int width() const { return w_; }
    int height() const { return h_; }
    bool get(int x, int y) const;
    void set(int x, int y, bool v);
    bool wraps() const { return wrap_x_; }

  private:
    int w_, h_;
    bool wrap_x_;
    std::vector<uint8_t> m_;
};

struct Pt {
    double x, y;
};

// A shape answers whether a pixel centre lies inside it.
using Shape = std::function<bool(double x, double y)>;
using Shader = std::function<Col(int x, int y)>;

Shape circle(double cx, double cy, double r);
Shape ellipse(double cx, double cy, double rx, double ry);
Shape rect(double x0, double y0, double x1, double y1);
Shape polygon(std::vector<Pt> pts);

void fill(Mask& m, const Shape& s, bool value = true);
Mask mask_of(int w, int h, const Shape& s, bool wrap_x = false);
Mask mask_union(const Mask& a, const Mask& b);
Mask mask_minus(const Mask& a, const Mask& b);

// Per-pixel brightness of a bevelled surface lit from the top left; 1.0 on flat areas.
class Light {
  public:
    Light(const Mask& m, double bevel, double strength = 1.0);
    double at(int x, int y) const { return f_[static_cast<size_t>(y * w_ + x)]; }

  private:
    int w_;
    std::vector<double> f_;
};

double sphere_light(double cx, double cy, double r, double x, double y);

void paint(Image& img, const Mask& m, const Shader& shade);
// One shaded part: colour times bevel light, then the inner outline.
void paint_lit(Image& img, const Mask& m, const Shader& colour, double bevel, double edge = 0.5);
void paint_lit(Image& img, const Mask& m, Col colour, double bevel, double edge = 0.5);
void paint_flat(Image& img, const Mask& m, Col c);
// Darkens the ring of mask pixels that touch the outside: the 1-px inner outline.
void outline(Image& img, const Mask& m, double k);
bool on_edge(const Mask& m, int x, int y);
void line(Image& img, Pt a, Pt b, Col c);

// Value noise in 0..1; period_x > 0 makes it wrap every period_x lattice cells.
double value_noise(uint64_t seed, double x, double y, int period_x = 0);
double fbm(uint64_t seed, double x, double y, int octaves, int period_x = 0);

// Moves any near-magenta colour away from the key so edges stay clean.
void guard_key(Image& img, bool allow_key);

} // namespace ag

/*
 * Draws the game's sprites in code, each as a stack of shapes painted back to front onto a small
 * image. A shape becomes a Mask of the pixels it covers, a colour or a per-pixel function fills
 * it, and outline then darkens or closes its edge where wanted. Later layers cover earlier ones,
 * so the order of the calls is part of each picture. make_sprites collects the results under their
 * names, while draw_ship is also open to other code that wants the ship at another size or place.
 */
#include "pictures.h"
#include "rng.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace ag {
namespace {

constexpr double kPi = std::numbers::pi;

// The ship in its own 48 x 24 frame, scaled by k and placed with that frame's corner at `at`.
class ShipFrame {
  public:
    // Keeps a reference to the image, so the frame must not outlive it. k is divided by and must
    // not be zero.
    ShipFrame(Image& img, double k, Pt at) : img_(img), k_(k), at_(at) {}
    Mask mask(const Shape& s) const {
        return mask_of(img_.width(), img_.height(), [this, s](double x, double y) {
            // Works backwards: a position in the image is moved and shrunk into the 48 x 24 frame,
            // then the shape is asked about it there.
            return s((x - at_.x) / k_, (y - at_.y) / k_);
        });
    }
    // A shader written for the frame's own pixels, seen from the image's pixels.
    Shader own(std::function<Col(int, int)> f) const {
        // Takes the pixel's centre back into the frame. With k = 2 and no offset, pixels 0 and 1
        // both map to frame column 0, so details keep their proportions. floor, unlike a plain
        // cast, keeps positions left of or above the frame from collapsing onto column or row 0.
        return [this, f](int x, int y) {
            return f(static_cast<int>(std::floor((x + 0.5 - at_.x) / k_)),
                     static_cast<int>(std::floor((y + 0.5 - at_.y) / k_)));
        };
    }
    void lit(const Shape& s, std::function<Col(int, int)> f, double bevel, double edge = 0.5) {
        // The bevel is a width in frame pixels, so it grows with the ship.
        paint_lit(img_, mask(s), own(f), bevel * k_, edge);
    }
    void lit(const Shape& s, Col c, double bevel) { paint_lit(img_, mask(s), c, bevel * k_); }
    void flat(const Shape& s, std::function<Col(int, int)> f) { paint(img_, mask(s), own(f)); }

  private:
    Image& img_;
    double k_;
    Pt at_;
};

} // namespace

// Coordinates below are in the 48 x 24 frame, whatever the final size. The first three pieces go
// down before the hull, which overlaps their inner edges, and the canopy goes on top of it.
void draw_ship(Image& img, double k, Pt at) {
    ShipFrame f(img, k, at);
    f.lit(polygon({{14, 16}, {31, 16}, {23, 23}, {10, 23}}), rgb(150, 170, 205), 2.0);
    f.lit(
        polygon({{7, 9}, {10, 1}, {16, 1}, {22, 9}}),
        [](int, int y) { return y < 4 ? rgb(60, 140, 255) : rgb(175, 190, 215); }, 2.0);
    f.lit(polygon({{2, 10}, {8, 9}, {8, 17}, {2, 16}}), rgb(95, 100, 115), 1.5);
    f.lit(
        polygon(
            {{6, 8}, {22, 7}, {33, 8}, {41, 10}, {47.5, 13.5}, {41, 17}, {30, 18.5}, {6, 18.5}}),
        [](int x, int y) {
            // A red stripe two rows high, on rows 14 and 15 from column 9 to 43, stopping short of
            // both ends of the hull.
            if (y >= 14 && y < 16 && x > 8 && x < 44) return rgb(235, 50, 45);
            return y > 16 ? rgb(190, 198, 212) : rgb(232, 236, 244);
        },
        3.0);
    f.lit(
        ellipse(31.5, 10, 7.5, 3.8),
        [](int x, int y) {
            // Six bright pixels form a glint on the glass; elsewhere the colour runs down from row
            // 6 to row 13.
            if ((y == 8 && x >= 28 && x <= 32) || (y == 9 && x == 27)) return rgb(235, 255, 255);
            return ramp({rgb(140, 240, 255), rgb(40, 190, 235), rgb(15, 95, 160)}, (y - 6.0) / 7.0);
        },
        2.0, 0.45);
    // Painted flat, without light or bevel, so that it reads as glowing. Frame column 0 is orange
    // and the columns nearer the hull are yellow.
    f.flat(ellipse(1.5, 13, 2.0, 2.6),
           [](int x, int) { return x == 0 ? rgb(255, 140, 30) : rgb(255, 230, 120); });
}

namespace {

Image player() {
    // At scale 1 with no offset, frame pixels and image pixels coincide.
    Image img(48, 24);
    draw_ship(img, 1.0, {0, 0});
    return img;
}

Image alien() {
    const int w = 32, h = 32;
    Image img(w, h);
    // Both horns go into one mask, so they are lit together in one pass.
    Mask horns = mask_of(w, h, polygon({{9, 9}, {5, 1}, {14, 6}}));
    fill(horns, polygon({{23, 9}, {27, 1}, {18, 6}}));
    paint_lit(img, horns, rgb(170, 70, 210), 1.5);
    Mask legs(w, h);
    for (int i = 0; i < 4; ++i) {
        const double x0 = 8.5 + i * 5.0;
        fill(legs, [x0, i](double x, double y) {
            // t runs from 0 at y = 20 to 1 at y = 31.5. The legs start inside the body, which
            // reaches down to y = 25 and is painted later, so their tops are hidden.
            const double t = (y - 20.0) / 11.5;
            // Each leg bends along a sine, and i * 1.7 shifts the bend so that the four do not
            // move in step. The half width shrinks from 2.2 at the top to 0.88 at the tip.
            const double cx = x0 + 2.0 * std::sin(t * 3.0 + i * 1.7);
            return t >= 0.0 && t <= 1.0 && std::abs(x - cx) < 2.2 * (1.0 - 0.6 * t);
        });
    }
    paint_lit(img, legs, rgb(150, 60, 195), 1.5);
    const Mask gun = mask_of(w, h, rect(0, 17, 8, 21));
    paint_lit(
        img, gun, [](int x, int) { return x < 2 ? rgb(255, 120, 40) : rgb(120, 125, 140); }, 1.2);
    const Mask body = mask_of(w, h, ellipse(16.5, 15, 12, 10));
    paint(img, body, [](int x, int y) {
        const double l = sphere_light(16.5, 15, 12, x + 0.5, y + 0.5);
        // The light is clamped so that the mix does not go past its brighter colour.
        return mix(rgb(40, 120, 30), rgb(150, 240, 90), std::min(1.0, l * 0.8));
    });
    outline(img, body, 0.45);
    for (double ex : {11.5, 21.5}) {
        const Mask eye = mask_of(w, h, ellipse(ex, 14, 3.6, 4.2));
        paint_lit(img, eye, rgb(250, 245, 200), 1.5, 0.6);
        // Iris and pupil sit a little left of the eye's centre, so the alien looks the way its gun
        // points.
        paint_flat(img, mask_of(w, h, circle(ex - 1.0, 15, 2.1)), rgb(220, 20, 30));
        paint_flat(img, mask_of(w, h, circle(ex - 1.3, 15.2, 1.0)), rgb(20, 0, 10));
    }
    // Two lines one pixel apart make each brow two pixels thick; both brows slope down towards the
    // middle for a frown.
    line(img, {7, 8.5}, {14.5, 11}, rgb(25, 50, 15));
    line(img, {7, 9.5}, {14.5, 12}, rgb(25, 50, 15));
    line(img, {26, 8.5}, {18.5, 11}, rgb(25, 50, 15));
    line(img, {26, 9.5}, {18.5, 12}, rgb(25, 50, 15));
    const Mask mouth = mask_of(w, h, ellipse(16.5, 21.5, 5.5, 2.2));
    paint(img, mouth, [](int x, int y) {
        // Teeth are single light pixels on the even columns of row 20.
        return (y == 20 && x % 2 == 0) ? rgb(240, 240, 230) : rgb(60, 10, 30);
    });
    return img;
}

// Paints at fixed positions of the 128 x 112 boss picture; w and h only size the masks, so another
// image size would not rescale it. The same holds for boss_eyes and boss_core.
void boss_mouth(Image& img) {
    const int w = img.width(), h = img.height();
    const Mask jaw = mask_of(w, h, polygon({{2, 54}, {44, 58}, {44, 80}, {2, 84}}));
    paint_lit(img, jaw, rgb(50, 15, 20), 3.0, 0.6);
    Mask teeth(w, h);
    for (int i = 0; i < 5; ++i) {
        const double x = 6 + i * 8.0;
        // Upper teeth end at y = 62 and lower ones at y = 76, which leaves a pixel of gap on
        // either side of the barrel at 63 to 75.
        fill(teeth, polygon({{x, 55}, {x + 6, 55.5}, {x + 3, 62}}));
        fill(teeth, polygon({{x, 83}, {x + 6, 82.5}, {x + 3, 76}}));
    }
    paint_lit(img, teeth, rgb(225, 220, 200), 1.5);
    const Mask barrel = mask_of(w, h, rect(0, 63, 38, 75));
    paint(img, barrel, [](int, int y) {
        // Brightest on row 67, a little above the barrel's middle, to make it look round: the
        // factor is 1.4 there and falls to 0.7 on row 74.
        const double l = 1.0 - std::abs(y - 67.0) / 8.0;
        return rgb(70, 72, 85) * (0.6 + 0.8 * l);
    });
    outline(img, barrel, 0.5);
    const Mask muzzle = mask_of(w, h, ellipse(1.5, 69, 3.5, 4.5));
    paint(img, muzzle, [](int x, int) { return x < 1 ? rgb(255, 240, 150) : rgb(255, 150, 40); });
}

void boss_eyes(Image& img) {
    const int w = img.width(), h = img.height();
    const Mask brow =
        mask_of(w, h, polygon({{16, 30}, {46, 37}, {76, 27}, {78, 20}, {46, 28}, {18, 23}}));
    paint_lit(img, brow, rgb(150, 140, 170), 2.0, 0.45);
    // Each entry holds an eye's corners and the centre of its glow.
    const std::vector<std::pair<std::vector<Pt>, Pt>> eyes = {
        {{{20, 38}, {44, 42}, {42, 49}, {22, 45}}, {32, 43.5}},
        {{{49, 42}, {73, 33}, {74, 40}, {51, 49}}, {61, 41}}};
    for (const auto& [pts, c] : eyes) {
        const Mask eye = mask_of(w, h, polygon(pts));
        paint(img, eye, [c](int x, int y) {
            // Distance on a flat ellipse, reaching 1 at 11 pixels sideways but only 4 up or down,
            // so that the glow follows the slit of the eye.
            const double r = std::hypot((x + 0.5 - c.x) / 11.0, (y + 0.5 - c.y) / 4.0);
            return ramp({rgb(255, 255, 200), rgb(255, 200, 40), rgb(240, 50, 20)}, r);
        });
        outline(img, eye, 0.3);
    }
}

void boss_core(Image& img) {
    const int w = img.width(), h = img.height();
    const Mask ring = mask_of(w, h, circle(90, 64, 19));
    paint_lit(img, ring, rgb(75, 65, 90), 3.0, 0.4);
    const Mask core = mask_of(w, h, circle(90, 64, 13));
    paint(img, core, [](int x, int y) {
        // The glow is centred on (88, 61), up and left of the core's centre at (90, 64), which
        // makes the disc look like a ball lit from that side.
        const double r = std::hypot(x + 0.5 - 88.0, y + 0.5 - 61.0) / 15.0;
        return ramp({rgb(255, 250, 210), rgb(255, 170, 50), rgb(230, 40, 20), rgb(110, 10, 10)}, r);
    });
    outline(img, core, 0.5);
    Mask vents(w, h);
    // Three slits, 3 rows high with 2 rows between them: 50 to 53, 55 to 58 and 60 to 63.
    for (int i = 0; i < 3; ++i) fill(vents, rect(121, 50 + i * 5, 127, 53 + i * 5));
    paint(img, vents, [](int x, int) { return x > 124 ? rgb(255, 190, 60) : rgb(230, 80, 20); });
}

// Spikes go first so that the hull overlaps their bases; the face is painted last, on top of the
// hull.
Image boss() {
    const int w = 128, h = 112;
    Image img(w, h);
    Mask spikes(w, h);
    for (int i = 0; i < 4; ++i) {
        const double x = 50 + i * 17.0;
        fill(spikes, polygon({{x, 16}, {x + 12, 0.5}, {x + 15, 16}}));
        // Mirrors the spike above about the middle line y = 56: 16 becomes 96 and 0.5 becomes
        // 111.5.
        fill(spikes, polygon({{x, 96}, {x + 12, 111.5}, {x + 15, 96}}));
    }
    fill(spikes, polygon({{116, 26}, {127.5, 14}, {124, 44}}));
    fill(spikes, polygon({{116, 86}, {127.5, 98}, {124, 70}}));
    paint_lit(img, spikes, rgb(175, 45, 55), 2.0);
    const Mask hull = mask_of(w, h,
                              polygon({{30, 18},
                                       {70, 8},
                                       {110, 12},
                                       {124, 30},
                                       {124, 84},
                                       {110, 100},
                                       {70, 104},
                                       {30, 94},
                                       {14, 76},
                                       {14, 38}}));
    paint_lit(
        img, hull,
        [](int x, int y) {
            // The parity test keeps every other pixel of a seam, which gives a dotted line. Rivets
            // are applied after the seams and win where both fall on a pixel; (30, 94) is one, as
            // 30 % 12 is 6.
            const bool seam = (x == 58 || x == 100 || y == 90) && (x + y) % 2 == 0;
            const bool rivet = (x % 12 == 6 && (y == 15 || y == 94)) || (y % 12 == 4 && x == 114);
            Col c = mix(rgb(108, 100, 132), rgb(62, 58, 84), y / 112.0);
            if (seam) c = c * 0.6;
            if (rivet) c = rgb(190, 185, 210);
            return c;
        },
        6.0);
    const Mask chin = mask_of(w, h, polygon({{16, 84}, {48, 84}, {58, 98}, {32, 96}}));
    paint_lit(img, chin, rgb(130, 120, 150), 2.0, 0.45);
    boss_eyes(img);
    boss_core(img);
    boss_mouth(img);
    return img;
}

Image bomb() {
    const int w = 24, h = 24;
    Image img(w, h);
    Mask spikes(w, h);
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4.0;
        // A point at radius r from the centre, turned by da from this spike's direction.
        auto at = [&](double r, double da) {
            return Pt{12 + r * std::cos(a + da), 12 + r * std::sin(a + da)};
        };
        // The tip at radius 11.9 just fits the 24-pixel picture. The base at radius 6 lies within
        // the ball of radius 7.6 painted next, so no gap shows.
        fill(spikes, polygon({at(6.0, -0.5), at(11.9, 0.0), at(6.0, 0.5)}));
    }
    paint_lit(img, spikes, rgb(165, 165, 180), 1.2, 0.55);
    const Mask ball = mask_of(w, h, circle(12, 12, 7.6));
    paint(img, ball, [](int x, int y) {
        const double l = sphere_light(12, 12, 7.6, x + 0.5, y + 0.5);
        return mix(rgb(15, 15, 25), rgb(120, 125, 150), std::min(1.0, l * 0.85));
    });
    outline(img, ball, 0.5);
    const Mask lamp = mask_of(w, h, circle(12, 12, 2.6));
    paint(img, lamp, [](int x, int y) {
        return (x == 11 && y == 11) ? rgb(255, 220, 200) : rgb(235, 25, 25);
    });
    // Two glints set directly, after the outlines, so that nothing darkens them.
    img.set(8, 7, rgb(210, 215, 235));
    img.set(9, 7, rgb(170, 175, 200));
    return img;
}

// One lick of fire: where it stands, its height and half width in pixels, and the phase of its
// sway.
struct Tongue {
    double cx, height, half_width, phase;
};

// Heat of one tongue at a point: 0 to 1 inside it and -1 outside, so that 0 on the edge still
// counts as fire. For the first tongue of flame() at its base, the half width is 10 * 0.55 = 5.5;
// the centre has heat 1 and a point 2.75 to the side 0.5.
double tongue_heat(const Tongue& t, double base, double x, double y) {
    const double s = (base - y) / t.height;
    if (s < 0.0 || s > 1.0) return -1.0;
    // The factor s holds the root still and lets the sway grow towards the tip.
    const double cx = t.cx + 2.2 * std::sin(s * 4.0 + t.phase) * s;
    // Narrow at the root, at full width from s = 0.15, then tapering to nothing at the tip.
    const double hw = t.half_width * std::pow(1.0 - s, 0.75) * std::min(1.0, 0.55 + s * 3.0);
    const double d = std::abs(x - cx) / hw;
    return d > 1.0 ? -1.0 : (1.0 - d) * (1.0 - 0.7 * s);
}

Image flame() {
    const int w = 32, h = 48;
    Image img(w, h);
    const std::vector<Tongue> tongues = {{16, 45, 10, 0.0},
                                         {8.5, 30, 6.5, 1.3},
                                         {23.5, 34, 6.5, 2.1},
                                         {12, 24, 5, 0.7},
                                         {20.5, 27, 5, 2.9}};
    const double base = 44.0;
    Mask fire(w, h);
    // Kept for each pixel so that the shader below can read the value that decided the mask,
    // instead of working it out again.
    std::vector<double> heat(size_t(w * h), -1.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double best = -1.0;
            // Where tongues overlap the hottest one counts; adding them up would burn out the
            // middle.
            for (const Tongue& t : tongues)
                best = std::max(best, tongue_heat(t, base, x + 0.5, y + 0.5));
            heat[size_t(y * w + x)] = best;
            fire.set(x, y, best >= 0.0);
        }
    const std::vector<Col> stops = {rgb(190, 30, 10), rgb(245, 110, 20), rgb(255, 200, 50),
                                    rgb(255, 250, 200)};
    // The factor 1.6 brings the last, palest colour in at heat 0.625, which widens the bright
    // core. Pixels in the mask have heat 0 or more, so the -1 marker does not reach the ramp.
    paint(img, fire, [&](int x, int y) { return ramp(stops, heat[size_t(y * w + x)] * 1.6); });
    const Mask coals = mask_of(w, h, ellipse(16, 45.5, 13, 3.2));
    paint(img, coals, [](int x, int y) {
        // A hash of the position stands in for random numbers, so the pattern of embers is the
        // same on each run. Hashes divisible by 5 glow orange.
        const uint64_t k = mix64(uint64_t(x * 31 + y * 7));
        return (k % 5 == 0) ? rgb(255, 140, 30) : rgb(90 + double(k % 40), 25, 15);
    });
    outline(img, coals, 0.6);
    return img;
}

Image bubble() {
    const int w = 24, h = 24;
    Image img(w, h);
    const double c = 12.0;
    const Mask inner = mask_of(w, h, [c](double x, double y) {
        const double r = std::hypot(x - c, y - c);
        // Only pixels of one checkerboard colour are filled, so half of the interior stays as the
        // new image left it. int() reduces a position to its pixel, keeping the pattern one pixel
        // fine.
        return r < 8.4 && (int(x) + int(y)) % 2 == 0;
    });
    paint(img, inner, [c](int x, int y) {
        const double r = std::hypot(x + 0.5 - c, y + 0.5 - c) / 8.4;
        return mix(rgb(70, 120, 190), rgb(150, 210, 250), r);
    });
    const Mask ring = mask_of(w, h, [c](double x, double y) {
        const double r = std::hypot(x - c, y - c);
        return r >= 8.4 && r <= 11.8;
    });
    paint(img, ring, [c](int x, int y) {
        // Largest towards the upper left and most negative towards the lower right; dividing by 24
        // and adding 0.5 turns it into a mix factor, clamped at both ends.
        const double l = -(x + 0.5 - c) - (y + 0.5 - c);
        return mix(rgb(60, 140, 210), rgb(210, 245, 255), std::clamp(0.5 + l / 24.0, 0.0, 1.0));
    });
    outline(img, ring, 0.6);
    const Mask shine = mask_of(w, h, [](double x, double y) {
        // A small disc with its lower right side cut off by the diagonal x + y = 17.5.
        return std::hypot((x - 8.0) / 1.0, (y - 8.0) / 1.0) < 2.2 && x + y < 17.5;
    });
    paint_flat(img, shine, rgb(250, 255, 255));
    return img;
}

Image bubblemaker() {
    const int w = 40, h = 40;
    Image img(w, h);
    Mask pipes = mask_of(w, h, rect(1, 18, 8, 28));
    fill(pipes, rect(32, 18, 39, 28));
    paint_lit(img, pipes, rgb(110, 130, 150), 1.5);
    const Mask base = mask_of(w, h, rect(3, 28, 37, 40));
    paint_lit(
        img, base,
        [](int x, int y) {
            // Diagonal warning stripes, 3 pixels wide: sums x + y of 36 to 38 divide to 12 and are
            // dark, 39 to 41 to 13 and are yellow.
            if (y >= 33 && y < 37) return ((x + y) / 3) % 2 ? rgb(240, 200, 40) : rgb(40, 40, 45);
            return rgb(125, 140, 160);
        },
        2.0);
    const Mask body = mask_of(w, h, polygon({{9, 29}, {11, 14}, {29, 14}, {31, 29}}));
    paint_lit(
        img, body, [](int x, int) { return x % 5 == 0 ? rgb(80, 95, 115) : rgb(140, 155, 175); },
        2.5);
    const Mask dome = mask_of(w, h, ellipse(20, 14, 11, 6.5));
    paint_lit(img, dome, rgb(150, 170, 190), 2.5);
    const Mask mouth = mask_of(w, h, ellipse(20, 12.5, 6.5, 3.0));
    // Dark above row 12 and bright below it, so the opening looks filled up to that row.
    paint(img, mouth, [](int, int y) { return y < 12 ? rgb(20, 40, 60) : rgb(90, 220, 250); });
    outline(img, mouth, 0.5);
    const Mask puff = mask_of(w, h, [](double x, double y) {
        const double r = std::hypot(x - 27.0, y - 4.0);
        return r < 4.0 && r > 2.2;
    });
    paint_flat(img, puff, rgb(150, 215, 250));
    img.set(21, 22, rgb(90, 255, 140));
    img.set(22, 22, rgb(90, 255, 140));
    return img;
}

// Sets each pixel directly instead of going through masks; later tests override the colour chosen
// by earlier ones.
Image beamup() {
    const int w = 48, h = 160;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = std::abs(x + 0.5 - 24.0) / 24.0;
            const bool odd = (x + y) % 2 != 0;
            Col c = mix(rgb(20, 95, 100), rgb(10, 50, 65), u);
            if (odd) c = c * 0.7;
            // Chevrons pointing up, one every 20 rows. The shift of up to 14 rows is largest in
            // the middle, so a band begins on row 7 at column 23 but on row 18 at column 4.
            const double chev = std::fmod(y + (1.0 - u) * 14.0, 20.0);
            if (chev < 3.0 && u < 0.85) c = chev < 1.5 ? rgb(170, 255, 225) : rgb(70, 210, 180);
            if (x < 2 || x >= w - 2)
                c = rgb(110, 240, 215);
            else if (x == 2 || x == w - 3)
                c = rgb(40, 150, 140);
            const uint64_t k = mix64(uint64_t(x * 977 + y * 131));
            // About one pixel in 61 sparkles, picked by a hash so that it repeats from run to run.
            // The limit on u keeps sparks off the bright borders.
            if (k % 61 == 0 && u < 0.8) c = rgb(220, 255, 240);
            img.set(x, y, c);
        }
    return img;
}

Col portal_swirl(double x, double y) {
    // Scales the doorway so that r = 1 is an ellipse 23 wide and 100 high, measured from its
    // centre at (32, 128).
    const double u = (x - 32.0) / 23.0, v = (y - 128.0) / 100.0;
    const double r = std::sqrt(u * u + v * v);
    const double a = std::atan2(v, u);
    // Three arms, wound into a spiral by the r term. The factor on a must stay a whole number, or
    // a seam would show where atan2 jumps from pi to -pi.
    const double arm = 0.5 + 0.5 * std::sin(3.0 * a - 11.0 * r);
    const double glow = std::clamp(1.0 - r, 0.0, 1.0);
    Col c = ramp({rgb(50, 20, 110), rgb(95, 60, 220), rgb(120, 170, 255), rgb(235, 240, 255)},
                 glow * 0.75 + arm * 0.35);
    return c;
}

Image portal() {
    const int w = 64, h = 240;
    Image img(w, h);
    const Mask outer = mask_of(w, h, [](double x, double y) {
        // A half circle of radius 32 on top of a straight block gives the arch.
        return y >= 32 ? true : std::hypot(x - 32.0, y - 32.0) <= 32.0;
    });
    const Mask inner = mask_of(w, h, [](double x, double y) {
        // Ends the opening 14 rows above the bottom, which leaves a sill. Further up, the half
        // ellipse is 21 wide on each side, so it meets the straight part at columns 11 and 53.
        if (y >= 226) return false;
        return y >= 38 ? (x >= 11 && x < 53)
                       : std::hypot((x - 32.0) / 21.0, (y - 38.0) / 27.0) <= 1;
    });
    const Mask frame = mask_minus(outer, inner);
    paint_lit(
        img, frame,
        [](int x, int y) {
            // Marks of seven rows down the middle of each jamb, repeating every 24 rows; the y >
            // 40 test makes the first one run from row 57 to 63.
            const bool rune = (x == 5 || x == 58) && (y % 24 > 8 && y % 24 < 16) && y > 40;
            if (rune) return (y % 2) ? rgb(120, 255, 230) : rgb(60, 200, 200);
            return rgb(200, 160, 75);
        },
        4.0, 0.45);
    paint(img, inner, [](int x, int y) { return portal_swirl(x + 0.5, y + 0.5); });
    outline(img, inner, 0.6);
    return img;
}

// A fresh impact: a white-hot centre in a ring of fire and a scorched rim, so that the
// hit shows as light on a dark backdrop and as dark on a pale one.
Image damage() {
    const int w = 16, h = 16;
    Image img(w, h);
    const Mask blot = mask_of(w, h, [](double x, double y) {
        const double a = std::atan2(y - 8.0, x - 8.0);
        // The radius depends on the angle alone, so the blot has a ragged edge but no holes.
        const double r = 4.8 + 3.2 * fbm(41, (a + kPi) / (2 * kPi) * 9.0, 0.0, 2, 9);
        return std::hypot(x - 8.0, y - 8.0) < r;
    });
    paint(img, blot, [](int x, int y) {
        const double r = std::hypot(x + 0.5 - 8.0, y + 0.5 - 8.0) / 7.5;
        const double n = value_noise(42, x * 0.7, y * 0.7);
        return ramp({rgb(255, 252, 226), rgb(255, 214, 90), rgb(246, 124, 32), rgb(120, 44, 22),
                     rgb(34, 22, 18)},
                    r * 1.05 + n * 0.2 - 0.1);
    });
    // Three streaks leave the centre at uneven angles; the small disc painted next covers the
    // point where they meet.
    for (Pt end : {Pt{1, 3}, Pt{15, 11}, Pt{6, 15}}) line(img, {8, 8}, end, rgb(255, 200, 80));
    paint_flat(img, mask_of(w, h, circle(8, 8, 1.6)), rgb(255, 255, 240));
    outline(img, blot, 0.5);
    return img;
}

} // namespace

std::vector<NamedImage> make_sprites() {
    std::vector<NamedImage> out;
    out.push_back({"misc/player", player()});
    out.push_back({"misc/alien", alien()});
    out.push_back({"misc/boss", boss()});
    out.push_back({"misc/bomb", bomb()});
    out.push_back({"misc/flame", flame()});
    out.push_back({"misc/bubble", bubble()});
    out.push_back({"misc/bubblemaker", bubblemaker()});
    out.push_back({"misc/beamup", beamup()});
    out.push_back({"misc/portal", portal()});
    out.push_back({"misc/damage", damage()});
    return out;
}

} // namespace ag

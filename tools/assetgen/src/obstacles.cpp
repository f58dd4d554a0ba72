/*
 * Draws the obstacle pictures from geometry and noise. A builder turns shape functions into masks,
 * paints the covered pixels with lit or flat colours and usually darkens the rim; stone pieces may
 * get cracks scratched on top. Later layers cover earlier ones, so the order of calls within a
 * builder matters. Pixels outside the masks keep the key colour Image starts with, which the game
 * treats as transparent. Seeds are constants, so each run gives the same pictures.
 */
#include "pictures.h"
#include "rng.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ag {
namespace {

constexpr double kPi = std::numbers::pi;

// Rough stone: fine grain plus a few darker strata lines. period_x > 0 makes it tile.
Shader stone(uint64_t seed, Col base, int period_x = 0) {
    return [=](int x, int y) {
        const double px = period_x > 0 ? double(period_x) : 0.0;
        // The noise period counts lattice cells, so a tiling period_x must be a multiple of 5 and
        // of 40. A width of 400 gives 80 grain cells and 10 band cells, and x = 400 lands on cell
        // 0 again.
        const double grain = fbm(seed, x / 5.0, y / 5.0, 3, px > 0 ? int(px / 5.0) : 0);
        const double band = value_noise(seed + 3, x / 40.0, y / 9.0, px > 0 ? int(px / 40.0) : 0);
        const double speck = double(mix64(uint64_t(x) * 7919u + uint64_t(y) * 104729u + seed) % 9);
        double k = 0.74 + 0.46 * grain + (speck - 4.0) * 0.012;
        if (band > 0.72) k *= 0.82;
        return base * k;
    };
}

// Closed, rather square blob whose radius wobbles with angle: rocks fill most of their box.
Shape blob(uint64_t seed, double cx, double cy, double rx, double ry, double wobble) {
    return [=](double x, double y) {
        const double u = (x - cx) / rx, v = (y - cy) / ry;
        const double a = (std::atan2(v, u) + kPi) / (2.0 * kPi);
        // a runs from 0 to 1 around the centre and the noise repeats after 9 cells, so the outline
        // closes where the angle jumps from pi to -pi. r stays between 1 - wobble and 1, which
        // keeps the blob inside its rx by ry box.
        const double r = 1.0 - wobble * fbm(seed, a * 9.0, 0.0, 2, 9);
        return std::pow(std::abs(u), 2.6) + std::pow(std::abs(v), 2.6) <= std::pow(r, 2.6);
    };
}

void add_cracks(Image& img, const Mask& m, uint64_t seed, int count) {
    for (int i = 0; i < count; ++i) {
        Pt p{img.width() * (0.25 + 0.5 * value_noise(seed, i * 3.1, 0.5)),
             img.height() * (0.25 + 0.5 * value_noise(seed, i * 3.1, 7.5))};
        for (int s = 0; s < 8; ++s) {
            const double a = 6.0 * value_noise(seed + 1, i * 5.0 + s * 0.7, 1.0);
            const Pt q{p.x + 2.5 * std::cos(a), p.y + 2.5 * std::sin(a)};
            const int qx = static_cast<int>(q.x), qy = static_cast<int>(q.y);
            // Stopping short of the rim keeps the outline whole. The mask test also keeps the
            // unchecked img.get below in range, so mask and image must have the same size.
            if (!m.get(qx, qy) || on_edge(m, qx, qy)) break;
            line(img, p, q, to_col(img.get(qx, qy)) * 0.55);
            p = q;
        }
    }
}

Image rock_piece(int w, int h, uint64_t seed, Col base, double wobble, int cracks) {
    Image img(w, h);
    const Mask m =
        mask_of(w, h, blob(seed, w / 2.0, h / 2.0, w / 2.0 - 0.5, h / 2.0 - 0.5, wobble));
    const Light light(m, std::min(w, h) / 8.0);
    const Shader tex = stone(seed, base);
    paint(img, m, [&](int x, int y) {
        const double u = (x + 0.5) / w - 0.5, v = (y + 0.5) / h - 0.5;
        // On top of the bevel, a diagonal gradient brightens the upper left and darkens the lower
        // right, from about 1.55 to 0.45 in the extreme corners.
        return tex(x, y) * (light.at(x, y) * (1.0 - 0.55 * (u + v)));
    });
    outline(img, m, 0.5);
    add_cracks(img, m, seed, cracks);
    return img;
}

// A column that is flat at the image edge on one side and rough towards `tip`.
Image spike(int w, int h, uint64_t seed, bool point_down) {
    Image img(w, h);
    const Mask m = mask_of(w, h, [=](double x, double y) {
        // t is 0 at the flat root and 1 at the tip. Sway grows with t, so the root stays centred,
        // while roughness shrinks with it and fades out as the tip narrows.
        const double t = point_down ? y / h : 1.0 - y / h;
        const double sway = 3.0 * std::sin(t * 2.5 + double(seed % 7)) * t;
        const double rough = 7.0 * (fbm(seed, y / 6.0, 0.5, 3) - 0.5);
        const double hw = (w / 2.0) * std::pow(1.0 - t, 0.85) + rough * (1.0 - t);
        return std::abs(x - w / 2.0 - sway) < hw;
    });
    paint_lit(img, m, stone(seed, rgb(125, 110, 96)), 5.0, 0.5);
    add_cracks(img, m, seed, 3);
    return img;
}

Image pillar() {
    const int w = 48, h = 240;
    Image img(w, h);
    const Mask m = mask_of(w, h, [](double x, double y) {
        const double left = 2.5 + 4.0 * fbm(61, y / 18.0, 0.5, 2);
        const double right = w - 2.5 - 4.0 * fbm(62, y / 18.0, 0.5, 2);
        const double flare = y > h - 16 ? (y - (h - 16)) / 6.0 : 0.0;
        // The top is a dome: stone begins 4 to 7 pixels down in the middle and about 14 to 17 at
        // the sides.
        const double top =
            4.0 + 10.0 * std::pow((x - w / 2.0) / (w / 2.0), 2.0) + 3.0 * fbm(63, x / 6.0, 0.5, 2);
        return y >= top && x >= left - flare && x < right + flare;
    });
    paint_lit(img, m, stone(64, rgb(118, 108, 98)), 6.0, 0.5);
    add_cracks(img, m, 65, 6);
    return img;
}

// Ground or roof strip; its rough edge and texture wrap so strips can be laid end to end.
Image strip(bool floor, uint64_t seed) {
    const int w = 400, h = 40;
    Image img(w, h);
    const Mask m = mask_of(
        w, h,
        [=](double x, double y) {
            // The 400 pixels hold exactly 16 cells of 25, so the edge height at the right end runs
            // on into the left. A new width must stay a multiple of 25 here and of 40 for the
            // stone.
            const double edge = 2.0 + 9.0 * fbm(seed, x / 25.0, 0.5, 3, w / 25);
            return floor ? y >= edge : y < h - edge;
        },
        true);
    // The mask wraps, so light and outline see the opposite end as a neighbour and draw no rim at
    // the joint.
    const Light light(m, 6.0);
    const Shader tex = stone(seed + 9, rgb(112, 100, 90), w);
    paint(img, m, [&](int x, int y) { return tex(x, y) * light.at(x, y); });
    outline(img, m, 0.5);
    return img;
}

Image girder() {
    const int w = 256, h = 24;
    Image img(w, h);
    const Mask web = mask_of(w, h, rect(0, 4, w, 20));
    paint_lit(
        img, web,
        [](int x, int y) {
            // Each 32-pixel bay holds an X: both diagonals move 2 pixels across per row and meet
            // at u = 16 when y = 12.
            const int u = x % 32;
            const bool brace =
                std::abs(u - (y - 4) * 2) < 2 || std::abs(u - (32 - (y - 4) * 2)) < 2;
            return brace ? rgb(120, 130, 148) : rgb(70, 78, 92);
        },
        2.0, 0.6);
    // The flanges fill rows 0 to 4 and 19 to 23, overlapping the web by one row each, so they must
    // be painted after it.
    for (int y0 : {0, 19}) {
        const Mask flange = mask_of(w, h, rect(0, y0, w, y0 + 5), true);
        paint_lit(
            img, flange,
            [y0](int x, int y) {
                const bool rivet = x % 16 == 8 && y == y0 + 2;
                const double rust = value_noise(81 + uint64_t(y0), x / 9.0, y / 3.0);
                Col c = rivet ? rgb(200, 205, 215) : rgb(140, 150, 168);
                return rust > 0.8 ? mix(c, rgb(150, 90, 50), 0.5) : c;
            },
            2.0, 0.55);
    }
    return img;
}

Image block() {
    const int w = 64, h = 64;
    Image img(w, h);
    const Mask outer = mask_of(w, h, rect(0, 0, w, h));
    paint_lit(img, outer, rgb(125, 135, 155), 4.0, 0.45);
    const Mask panel = mask_of(w, h, rect(8, 8, 56, 56));
    paint_lit(img, panel, rgb(85, 92, 108), 2.0, 1.0);
    const Mask braces = mask_of(w, h, [](double x, double y) {
        return x >= 8 && x < 56 && y >= 8 && y < 56 &&
               (std::abs(x - y) < 3.5 || std::abs(x + y - 64.0) < 3.5);
    });
    paint_lit(img, braces, rgb(135, 145, 165), 1.5, 0.6);
    for (Pt c : {Pt{4, 4}, Pt{60, 4}, Pt{4, 60}, Pt{60, 60}}) {
        const Mask bolt = mask_of(w, h, circle(c.x, c.y, 2.2));
        paint_lit(img, bolt, rgb(200, 205, 220), 1.2, 0.5);
    }
    return img;
}

// One crystal prism. The angle is in radians from straight up, positive leaning right; the other
// sizes are pixels.
struct Shard {
    Pt base;
    double angle, half_width, length;
};

Image crystal() {
    const int w = 40, h = 64;
    Image img(w, h);
    const std::vector<Shard> shards = {{{20, 58}, -0.05, 7.5, 56},
                                       {{11, 58}, -0.45, 5.0, 36},
                                       {{29, 58}, 0.4, 5.5, 40},
                                       {{15, 60}, -0.2, 4.0, 24},
                                       {{26, 60}, 0.15, 4.0, 22}};
    for (const Shard& s : shards) {
        // (dx, dy) points along the shard and (px, py) across it to the right; at angle 0 they are
        // (0, -1) and (1, 0).
        const double dx = std::sin(s.angle), dy = -std::cos(s.angle);
        const double px = -dy, py = dx;
        auto at = [&](double along, double across) {
            return Pt{s.base.x + dx * along + px * across, s.base.y + dy * along + py * across};
        };
        const Mask m = mask_of(
            w, h,
            polygon({at(0, -s.half_width), at(s.length * 0.8, -s.half_width), at(s.length, 0),
                     at(s.length * 0.8, s.half_width), at(0, s.half_width)}));
        paint(img, m, [&](int x, int y) {
            // The signed distance from the axis picks one of three flat facets. For a half width
            // of 7.5, the light one ends near -2.6 and the dark one starts at 2.25.
            const double across = (x + 0.5 - s.base.x) * px + (y + 0.5 - s.base.y) * py;
            if (across < -s.half_width * 0.35) return rgb(200, 170, 255);
            return across < s.half_width * 0.3 ? rgb(150, 100, 235) : rgb(95, 55, 170);
        });
        outline(img, m, 0.5);
    }
    // Painted last so that the rock covers the shards' square-cut feet.
    const Mask rock = mask_of(w, h, blob(91, 20, 60, 19.5, 6.5, 0.25));
    paint_lit(img, rock, stone(92, rgb(110, 100, 92)), 2.5, 0.5);
    return img;
}

} // namespace

std::vector<NamedImage> make_obstacles() {
    std::vector<NamedImage> out;
    out.push_back({"obstacles/rock", rock_piece(48, 48, 11, rgb(128, 112, 98), 0.2, 2)});
    out.push_back({"obstacles/boulder", rock_piece(96, 80, 12, rgb(120, 108, 100), 0.16, 5)});
    out.push_back({"obstacles/pillar", pillar()});
    out.push_back({"obstacles/stalactite", spike(48, 160, 21, true)});
    out.push_back({"obstacles/stalagmite", spike(48, 160, 22, false)});
    out.push_back({"obstacles/girder", girder()});
    out.push_back({"obstacles/floor", strip(true, 31)});
    out.push_back({"obstacles/ceiling", strip(false, 32)});
    out.push_back({"obstacles/block", block()});
    out.push_back({"obstacles/crystal", crystal()});
    return out;
}

} // namespace ag

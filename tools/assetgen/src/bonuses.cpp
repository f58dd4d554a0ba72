/*
 * Draws four 24 by 24 pickup pictures from geometric shapes and returns them with their names.
 * Each painter turns shapes into masks and paints these from back to front, so a later mask covers
 * an earlier one where they overlap. Shapes are tested in continuous coordinates, with y growing
 * downwards.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ag {
namespace {

constexpr int kSize = 24;

Image energy() {
    Image img(kSize, kSize);
    const Mask cap = mask_of(kSize, kSize, rect(9, 1, 15, 5));
    paint_lit(img, cap, rgb(150, 150, 160), 1.2);
    const Mask can = mask_of(kSize, kSize, [](double x, double y) {
        // Distance from an inner box of half-size 4.5 by 6.5, kept within a radius of 3, gives a
        // can with round corners. The point (18, 12) has dx 1.5 and dy 0, so 2.25 is inside; (19,
        // 22) gives 6.25 + 4 = 10.25 and is cut off.
        const double dx = std::max(0.0, std::abs(x - 12.0) - 4.5);
        const double dy = std::max(0.0, std::abs(y - 13.5) - 6.5);
        return dx * dx + dy * dy <= 9.0;
    });
    paint_lit(
        img, can, [](int, int y) { return y < 8 ? rgb(255, 180, 50) : rgb(245, 135, 25); }, 3.0);
    const Mask bolt = mask_of(
        kSize, kSize,
        polygon(
            {{14, 5.5}, {7.5, 14}, {11.5, 14}, {9.5, 21.5}, {16.5, 12}, {12.5, 12}, {15.5, 5.5}}));
    paint_lit(img, bolt, rgb(255, 250, 150), 1.0, 0.3);
    return img;
}

Image gem() {
    Image img(kSize, kSize);
    const Pt tl{7.5, 3}, tr{16.5, 3}, gl{1.5, 9}, gr{22.5, 9}, tip{12, 22.5}, mid{12, 9};
    struct Facet {
        std::vector<Pt> pts;
        Col colour;
    };
    const std::vector<Facet> facets = {
        {{tl, tr, {14, 9}, {10, 9}}, rgb(200, 250, 255)}, {{gl, tl, {10, 9}}, rgb(150, 235, 255)},
        {{tr, gr, {14, 9}}, rgb(60, 170, 240)},           {{gl, mid, tip}, rgb(80, 200, 250)},
        {{mid, {17, 9}, tip}, rgb(40, 130, 230)},         {{{17, 9}, gr, tip}, rgb(20, 70, 170)},
    };
    // Gathers the facets into one silhouette, so the outline follows the gem's rim and not the
    // edges between facets.
    Mask all(kSize, kSize);
    for (const Facet& f : facets) {
        const Mask m = mask_of(kSize, kSize, polygon(f.pts));
        paint_flat(img, m, f.colour);
        all = mask_union(all, m);
    }
    outline(img, all, 0.35);
    img.set(9, 5, rgb(255, 255, 255));
    img.set(10, 5, rgb(255, 255, 255));
    img.set(9, 6, rgb(255, 255, 255));
    return img;
}

Image health() {
    Image img(kSize, kSize);
    const Mask tile = mask_of(kSize, kSize, [](double x, double y) {
        const double dx = std::max(0.0, std::abs(x - 12.0) - 7.0);
        const double dy = std::max(0.0, std::abs(y - 12.0) - 7.0);
        return dx * dx + dy * dy <= 16.0;
    });
    paint_lit(img, tile, rgb(245, 245, 250), 3.0, 0.55);
    Mask cross = mask_of(kSize, kSize, rect(9, 4, 15, 20));
    fill(cross, rect(4, 9, 20, 15));
    paint_lit(img, cross, rgb(230, 30, 40), 1.5, 0.6);
    return img;
}

Image missile() {
    Image img(kSize, kSize);
    // Turns the picture by 45 degrees: p.x runs along the missile towards the upper right and p.y
    // across it, so the shapes below can be written as if it lay flat.
    auto local = [](double x, double y) {
        const double dx = x - 12.0, dy = y - 12.0;
        return Pt{(dx - dy) / std::sqrt(2.0), (dx + dy) / std::sqrt(2.0)};
    };
    const Mask fins = mask_of(kSize, kSize, [&](double x, double y) {
        const Pt p = local(x, y);
        // The fins start at the body's side and widen by 0.9 per unit towards the tail, until the
        // cap of 8.5.
        return p.x > -11 && p.x < -3.5 && std::abs(p.y) < std::min(8.5, 3.5 + (-3.5 - p.x) * 0.9);
    });
    paint_lit(img, fins, rgb(215, 40, 40), 1.2);
    const Mask body = mask_of(kSize, kSize, [&](double x, double y) {
        const Pt p = local(x, y);
        // The nose has half-width 4 at p.x 4.5, the same as the body, and narrows to 0 at 11.5, so
        // there is no step at the join.
        if (p.x >= 4.5 && p.x < 11.5) return std::abs(p.y) < 4.0 * std::sqrt((11.5 - p.x) / 7.0);
        return p.x > -9.5 && p.x < 4.5 && std::abs(p.y) < 4.0;
    });
    paint(img, body, [&](int x, int y) {
        // paint hands over whole pixel indices, so half a pixel is added to test the centre.
        const Pt p = local(x + 0.5, y + 0.5);
        // Brightness falls across the body from 1.15 at p.y -4, the upper left side, to 0.6 at p.y
        // 4.
        const double l = 1.15 - 0.55 * (p.y + 4.0) / 8.0;
        const bool red = p.x >= 4.5 || (p.x > 0 && p.x < 1.8);
        const Col base = p.x < -8.0 ? rgb(70, 70, 80) : red ? rgb(225, 45, 40) : rgb(185, 190, 200);
        return base * l;
    });
    outline(img, body, 0.45);
    return img;
}

} // namespace

std::vector<NamedImage> make_bonuses() {
    std::vector<NamedImage> out;
    out.push_back({"bonus/energy", energy()});
    out.push_back({"bonus/gem", gem()});
    out.push_back({"bonus/health", health()});
    out.push_back({"bonus/missile", missile()});
    return out;
}

} // namespace ag

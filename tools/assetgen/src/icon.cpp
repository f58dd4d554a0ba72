#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace ag {
namespace {

constexpr int kSize = 64;

// A square with rounded corners; everything outside stays the key colour.
Shape rounded_square(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        const double dx = std::max({x0 + r - x, 0.0, x - (x1 - r)});
        const double dy = std::max({y0 + r - y, 0.0, y - (y1 - r)});
        return x >= x0 && x < x1 && y >= y0 && y < y1 && dx * dx + dy * dy <= r * r;
    };
}

// Night blue deepening upwards, with a warm glow along the bottom, so the white ship stands out.
Col badge_sky(int x, int y) {
    const double t = y / double(kSize);
    Col c = mix(rgb(20, 32, 84), rgb(58, 96, 168), t);
    const double glow =
        std::exp(-std::pow((y - 64.0) / 14.0, 2.0) - std::pow((x - 36.0) / 40.0, 2.0));
    return c + rgb(90, 60, 30) * glow;
}

void speed_lines(Image& img, const Mask& inside) {
    const int rows[] = {17, 27, 43, 49};
    const int starts[] = {8, 5, 9, 13};
    for (int i = 0; i < 4; ++i)
        for (int x = starts[i]; x < starts[i] + 9 - i; ++x)
            if (inside.get(x, rows[i]))
                img.set(x, rows[i], mix(to_col(img.get(x, rows[i])), rgb(200, 225, 255), 0.55));
}

} // namespace

Image make_icon() {
    Image img(kSize, kSize);
    const Mask badge = mask_of(kSize, kSize, rounded_square(1, 1, 63, 63, 13));
    const Mask face = mask_of(kSize, kSize, rounded_square(5, 5, 59, 59, 9.5));
    paint_lit(img, mask_minus(badge, face), rgb(205, 165, 80), 2.5, 0.4);
    paint(img, face, badge_sky);
    outline(img, face, 0.55);
    speed_lines(img, face);
    draw_ship(img, 1.08, {6.5, 19});
    return img;
}

} // namespace ag

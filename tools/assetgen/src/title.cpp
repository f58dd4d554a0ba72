#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ag {
namespace {

// The letters stand in boxes of 22 x 30 units, leaning forward; the picture
// must fit the 50 pixels above the menu's frame with the version under it.
constexpr double kUnit = 32.0 / 30.0, kLean = 0.22, kGap = 4.0;
constexpr double kLetterW = 22.0, kLetterH = 30.0;
constexpr int kMargin = 3, kW = 204, kH = 39;

struct Letter {
    std::vector<Pt> outer, hole;
};

const std::vector<Letter>& letters() {
    static const std::vector<Letter> word = {
        {{{0, 0}, {22, 0}, {22, 6}, {9, 24}, {22, 24}, {22, 30}, {0, 30}, {0, 24}, {13, 6}, {0, 6}},
         {}},
        {{{0, 0},
          {7.5, 0},
          {11, 8},
          {14.5, 0},
          {22, 0},
          {14.5, 16},
          {14.5, 30},
          {7.5, 30},
          {7.5, 16}},
         {}},
        {{{0, 0},
          {7, 0},
          {15, 15},
          {15, 0},
          {22, 0},
          {22, 30},
          {15, 30},
          {7, 15},
          {7, 30},
          {0, 30}},
         {}},
        {{{0, 0}, {13, 0}, {22, 9}, {22, 21}, {13, 30}, {0, 30}},
         {{7, 6}, {11, 6}, {15.5, 11}, {15.5, 19}, {11, 24}, {7, 24}}},
        {{{0, 0},
          {16, 0},
          {22, 6},
          {22, 12},
          {17.5, 16.5},
          {22, 30},
          {14.5, 30},
          {11, 18},
          {7, 18},
          {7, 30},
          {0, 30}},
         {{7, 6}, {14, 6}, {15.5, 7.5}, {15.5, 10.5}, {14, 12}, {7, 12}}},
        {{{0, 30}, {8, 0}, {14, 0}, {22, 30}, {15, 30}, {13.8, 25}, {8.2, 25}, {7, 30}},
         {{9.6, 19}, {12.4, 19}, {11, 12}}},
        {{{0, 0},
          {7.5, 0},
          {11, 9},
          {14.5, 0},
          {22, 0},
          {14.8, 15},
          {22, 30},
          {14.5, 30},
          {11, 21},
          {7.5, 30},
          {0, 30},
          {7.2, 15}},
         {}},
    };
    return word;
}

// Whether a pixel centre, in units of the word, lies in a letter.
bool in_word(double u, double v) {
    if (v < 0 || v >= kLetterH) return false;
    const double upright = u - (kLetterH - v) * kLean;
    const int i = static_cast<int>(std::floor(upright / (kLetterW + kGap)));
    if (i < 0 || i >= static_cast<int>(letters().size())) return false;
    const double lx = upright - i * (kLetterW + kGap);
    const Letter& l = letters()[static_cast<size_t>(i)];
    return polygon(l.outer)(lx, v) && (l.hole.empty() || !polygon(l.hole)(lx, v));
}

Shape word_at(double ox, double oy) {
    return [=](double x, double y) { return in_word((x - ox) / kUnit, (y - oy) / kUnit); };
}

// Polished steel with the ship's red stripe across the middle.
Col steel(int, int y) {
    const double t = (y - kMargin) / (kLetterH * kUnit);
    if (t > 0.50 && t < 0.62) return rgb(235, 50, 45);
    return ramp({rgb(252, 253, 255), rgb(196, 210, 232), rgb(150, 164, 198), rgb(104, 116, 160)},
                t);
}

} // namespace

Image make_title() {
    Image img(kW, kH);
    const Mask word = mask_of(kW, kH, word_at(kMargin, kMargin));
    // A dark rim two pixels wide and a drop shadow keep the word clear on any backdrop.
    Mask rim(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int dy = -2; dy <= 2 && !rim.get(x, y); ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (dx * dx + dy * dy <= 5 &&
                        (word.get(x - dx, y - dy) || word.get(x - dx - 2, y - dy - 2))) {
                        rim.set(x, y, true);
                        break;
                    }
    paint_flat(img, rim, rgb(24, 28, 62));
    paint_lit(img, word, steel, 2.5, 0.55);
    return img;
}

} // namespace ag

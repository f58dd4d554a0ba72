#include "pictures.h"

#include <map>

namespace ag {
namespace {

// The labels hang under the status bars, as wide as a bar: a dark plate with a
// light rim, so they read on the palest and the darkest backdrop, and on it the
// bar's sign in the bar's colour. Drawn pixel by pixel: '.' is transparent.
struct Label {
    const char* name;
    const char* rows[10];
    std::map<char, Rgb> colours;
};

const std::map<char, Rgb> plate = {{'o', {150, 156, 190}}, {'#', {34, 36, 56}}};

const Label labels[] = {
    {"readout/fuel",
     {".oooooooo.", "o###rr###o", "o###rr###o", "o##ryrr##o", "o#ryyrrr#o", "o#ryrrrr#o",
      "o#rrrrrr#o", "o##rrrr##o", "o########o", ".oooooooo."},
     {{'r', {255, 72, 60}}, {'y', {255, 196, 176}}}},
    {"readout/health",
     {".oooooooo.", "o########o", "o###GG###o", "o###gg###o", "o#GGggGG#o", "o#gggggg#o",
      "o###gg###o", "o###gg###o", "o########o", ".oooooooo."},
     {{'g', {110, 230, 110}}, {'G', {196, 255, 196}}}},
    {"readout/missiles",
     {".oooooooo.", "o########o", "o#####rr#o", "o####wwr#o", "o###wws##o", "o##wws###o",
      "o#rws####o", "o#rr#####o", "o########o", ".oooooooo."},
     {{'w', {246, 246, 250}}, {'s', {170, 176, 192}}, {'r', {235, 60, 50}}}},
    {"readout/gems",
     {".oooooooo.", "o########o", "o##BBbb##o", "o#BBBbbd#o", "o#Bbbbdd#o", "o##bbdd##o",
      "o###bd###o", "o########o", "o########o", ".oooooooo."},
     {{'b', {120, 130, 255}}, {'B', {204, 212, 255}}, {'d', {70, 72, 200}}}},
};

Image draw(const Label& label) {
    Image img(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const char c = label.rows[y][x];
            if (auto own = label.colours.find(c); own != label.colours.end())
                img.set(x, y, own->second);
            else if (auto p = plate.find(c); p != plate.end())
                img.set(x, y, p->second);
        }
    return img;
}

} // namespace

std::vector<NamedImage> make_labels() {
    std::vector<NamedImage> out;
    for (const Label& l : labels) out.push_back({l.name, draw(l)});
    return out;
}

} // namespace ag

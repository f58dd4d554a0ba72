#pragma once

#include "raster.h"

#include <string>
#include <vector>

namespace ag {

struct NamedImage {
    std::string name; // path below gfx/ without the extension
    Image image;
};

std::vector<NamedImage> make_sprites();
std::vector<NamedImage> make_bonuses();
std::vector<NamedImage> make_obstacles();
Image make_background();
// The levels' own backgrounds, tiling like the one above.
std::vector<NamedImage> make_backdrops();
// The game's name over the main menu.
Image make_title();
// The labels at the status bars.
std::vector<NamedImage> make_labels();
Image make_icon();

// The player's ship, drawn k times its sprite's size with the sprite's corner at `at`.
void draw_ship(Image& img, double k, Pt at);

} // namespace ag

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
Image make_icon();

// The player's ship, drawn k times its sprite's size with the sprite's corner at `at`.
void draw_ship(Image& img, double k, Pt at);

} // namespace ag

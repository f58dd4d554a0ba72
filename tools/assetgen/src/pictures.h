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

} // namespace ag

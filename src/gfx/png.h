// Pictures out as PNG files: screenshots, level maps, snapshots and the
// installed game's icon.
#pragma once

#include "image.h"

#include <string>

// Encodes the picture as an opaque RGB PNG; an empty picture gives an empty text.
std::string encodePng(const Image& image);
// The same with an alpha channel: pixels of the colour key see-through, all others opaque.
std::string encodePngKeyed(const Image& image);
// Replaces the file with the picture; false with why when it could not be written.
bool writePng(const std::string& path, const Image& image, std::string& why);

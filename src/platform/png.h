// Pictures out as PNG files: screenshots, level maps and snapshots.
#pragma once

#include "image.h"

#include <string>

// Encodes the picture as an opaque RGB PNG; an empty picture gives an empty text.
std::string encodePng(const Image& image);
// False when the file could not be written.
bool writePng(const std::string& path, const Image& image);

// Pictures from BMP files.
#pragma once

#include "image.h"

#include <string>

// Loads a BMP file as opaque 32-bit colours. The size comes from the file's
// header; a missing, truncated or corrupt file, or a size below 1 or beyond
// maxPictureSide on a side, gives an empty picture. Never writes a file.
Image loadBmp(const std::string& path);

constexpr int maxPictureSide = 16384;

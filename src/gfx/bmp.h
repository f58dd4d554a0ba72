// Pictures from BMP files.
#pragma once

#include "image.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr int maxPictureSide = 16384;

// Loads a BMP file as opaque 32-bit colours. It reads uncompressed 8-bit
// (palette), 24-bit and 32-bit pictures (for 32 bits also with byte-sized
// colour masks), stored bottom-up or top-down, with the 12, 40, 108 or 124 byte
// header. Anything else, a missing, truncated or corrupt file, or a size below
// 1 or beyond maxPictureSide on a side, gives an empty picture; nothing is
// allocated for a picture before the file is known to hold all of it.
Image loadBmp(const std::string& path);

// The same from the bytes of a file.
Image decodeBmp(std::string_view file);
// The pixels the picture in these bytes would take, from its headers alone; 0
// for bytes that decodeBmp would give an empty picture for by its headers.
int64_t bmpPixels(std::string_view file);

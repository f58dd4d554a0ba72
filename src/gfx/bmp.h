// Pictures from BMP files.
#pragma once

#include "image.h"

#include <string>
#include <string_view>

// The largest picture: 16384 pixels on a side, 4 million pixels (16 MB) in
// all. The largest the game ships is 800 x 480.
constexpr int maxPictureSide = 16384;
constexpr long long maxPicturePixels = 4ll << 20;

// Loads a BMP file as opaque 32-bit colours. It reads uncompressed 8-bit
// (palette), 24-bit and 32-bit pictures (for 32 bits also with byte-sized
// colour masks), stored bottom-up or top-down, with the 12, 40, 108 or 124 byte
// header. Anything else, a missing, truncated or corrupt file, or a size below
// 1 or beyond maxPictureSide on a side or maxPicturePixels in all, gives an
// empty picture; nothing is allocated for a picture before the file is known
// to hold all of it.
Image loadBmp(const std::string& path);

// The same from the bytes of a file.
Image decodeBmp(std::string_view file);
// The size the headers give, before anything is decoded; false when the bytes
// are no BMP file this reader reads.
bool bmpSize(std::string_view file, int& width, int& height);
// bmpSize looks no further into a file than this: the file header and the
// largest info header, which holds the colour masks.
constexpr size_t bmpHeadersBytes = 14 + 124;

#pragma once

#include "raster.h"

#include <filesystem>

namespace ag {

// 24-bit uncompressed BMP, bottom-up rows padded to four bytes.
void save_bmp(const Image& img, const std::filesystem::path& path);

} // namespace ag

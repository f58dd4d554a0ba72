/*
 * Builds a whole BMP file in memory and writes it out in one go. The put helpers emit the low byte
 * first whatever the host's byte order, and save_bmp uses them for the 54 bytes of headers that
 * come before the pixel rows.
 */
#include "bmp.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace ag {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

void save_bmp(const Image& img, const std::filesystem::path& path) {
    // Rounds three bytes per pixel up to a multiple of four: width 10 gives 30, plus 3 is 33,
    // masked to 32, so two zero bytes end each row.
    const uint32_t row_size = (static_cast<uint32_t>(img.width()) * 3 + 3) & ~3u;
    const uint32_t data_size = row_size * static_cast<uint32_t>(img.height());
    std::vector<uint8_t> out;
    out.reserve(54 + data_size);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + data_size);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(img.width()));
    put32(out, static_cast<uint32_t>(img.height()));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);
    put32(out, data_size);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int y = img.height() - 1; y >= 0; --y) {
        for (int x = 0; x < img.width(); ++x) {
            const Rgb c = img.get(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        for (uint32_t pad = static_cast<uint32_t>(img.width()) * 3; pad < row_size; ++pad)
            out.push_back(0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open also ends up here, because it leaves the stream in a failed state.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

} // namespace ag

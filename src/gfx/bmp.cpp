// Pictures from BMP files, by our own reader: the headers are checked against
// the file's size before a picture is made.
#include "bmp.h"

#include "io/files.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr uint32_t uncompressed = 0; // BI_RGB
constexpr uint32_t bitFields = 3;    // BI_BITFIELDS
constexpr size_t fileHeaderSize = 14;
constexpr size_t coreHeaderSize = 12;
// The colour masks of BI_BITFIELDS: inside the larger headers, after the 40-byte one.
constexpr size_t masksAt = 54;
constexpr size_t paletteCapacity = 256;
static_assert(fileHeaderSize + 124 == bmpHeadersBytes && masksAt + 12 <= bmpHeadersBytes);

uint32_t littleEndian(const unsigned char* bytes, int count) {
    uint32_t v = 0;
    for (int i = count - 1; i >= 0; i--) v = v << 8 | bytes[i];
    return v;
}

uint32_t littleEndian(std::string_view file, size_t at, int count) {
    return littleEndian(reinterpret_cast<const unsigned char*>(file.data()) + at, count);
}

// What the headers say the file holds.
struct Layout {
    int64_t width = 0, height = 0; // a negative height: the rows are stored top-down
    int bits = 0;
    uint32_t compression = uncompressed;
    size_t headersEnd = 0; // the headers, and the masks after a 40-byte one
    size_t pixelsAt = 0;
    size_t paletteSize = paletteCapacity; // colours, of 8-bit pictures
    int paletteEntry = 4;                 // bytes a colour
    int shifts[3] = {16, 8, 0};           // red, green and blue of a 32-bit pixel
};

bool readHeaders(std::string_view file, Layout& l) {
    if (file.size() < fileHeaderSize + 4 || file.substr(0, 2) != "BM") return false;
    l.pixelsAt = littleEndian(file, 10, 4);
    size_t headerSize = littleEndian(file, 14, 4);
    l.headersEnd = fileHeaderSize + headerSize;
    if (headerSize == coreHeaderSize && file.size() >= l.headersEnd) {
        l.width = littleEndian(file, 18, 2);
        l.height = littleEndian(file, 20, 2);
        l.bits = littleEndian(file, 24, 2);
        l.paletteEntry = 3;
        return true;
    }
    if (headerSize != 40 && headerSize != 108 && headerSize != 124) return false;
    if (file.size() < l.headersEnd) return false;
    l.width = static_cast<int32_t>(littleEndian(file, 18, 4));
    l.height = static_cast<int32_t>(littleEndian(file, 22, 4));
    l.bits = littleEndian(file, 28, 2);
    l.compression = littleEndian(file, 30, 4);
    if (uint32_t used = littleEndian(file, 46, 4)) l.paletteSize = used;
    if (l.compression == bitFields && headerSize == 40) l.headersEnd += 12;
    return file.size() >= l.headersEnd;
}

// Each of the three colour masks must be one whole byte of its own.
bool readMasks(std::string_view file, Layout& l) {
    uint32_t taken = 0;
    for (int c = 0; c < 3; c++) {
        uint32_t mask = littleEndian(file, masksAt + 4 * c, 4);
        int shift = 0;
        while (shift < 24 && mask != 0xFFu << shift) shift += 8;
        if (mask != 0xFFu << shift || (taken & mask)) return false;
        taken |= mask;
        l.shifts[c] = shift;
    }
    return true;
}

bool readFormat(std::string_view file, Layout& l) {
    switch (l.bits) {
    case 8:
        return l.compression == uncompressed && l.paletteSize <= paletteCapacity;
    case 24:
        return l.compression == uncompressed;
    case 32:
        return l.compression == uncompressed || (l.compression == bitFields && readMasks(file, l));
    default:
        return false;
    }
}

size_t rowBytes(const Layout& l) {
    return (static_cast<size_t>(l.width) * (l.bits / 8) + 3) / 4 * 4;
}

// The size is sane and the file holds the palette and every row, padding included.
bool fits(std::string_view file, const Layout& l) {
    int64_t height = l.height < 0 ? -l.height : l.height;
    if (l.width < 1 || height < 1 || l.width > maxPictureSide || height > maxPictureSide ||
        l.width * height > maxPicturePixels)
        return false;
    size_t dataAt = l.headersEnd;
    if (l.bits == 8) dataAt += l.paletteSize * l.paletteEntry;
    return l.pixelsAt >= dataAt && l.pixelsAt <= file.size() &&
           rowBytes(l) * height <= file.size() - l.pixelsAt;
}

uint32_t opaque(uint32_t red, uint32_t green, uint32_t blue) {
    return 0xFF000000 | red << 16 | green << 8 | blue;
}

// The colours the palette lists; the entries beyond it stay 0, which no opaque colour is.
void readPalette(std::string_view file, const Layout& l, uint32_t* palette) {
    auto entry = reinterpret_cast<const unsigned char*>(file.data()) + l.headersEnd;
    for (size_t i = 0; i < l.paletteSize; i++, entry += l.paletteEntry)
        palette[i] = opaque(entry[2], entry[1], entry[0]);
}

uint32_t pixel(const Layout& l, const unsigned char* at, const uint32_t* palette) {
    if (l.bits == 8) return palette[*at];
    if (l.bits == 24) return opaque(at[2], at[1], at[0]);
    uint32_t v = littleEndian(at, 4);
    return opaque(v >> l.shifts[0] & 0xFF, v >> l.shifts[1] & 0xFF, v >> l.shifts[2] & 0xFF);
}

} // namespace

Image decodeBmp(std::string_view file) {
    Layout l;
    if (!readHeaders(file, l) || !readFormat(file, l) || !fits(file, l)) return {};
    uint32_t palette[paletteCapacity] = {};
    if (l.bits == 8) readPalette(file, l, palette);
    int width = static_cast<int>(l.width);
    int height = static_cast<int>(l.height < 0 ? -l.height : l.height);
    Image image = makeImage(width, height);
    auto stored = reinterpret_cast<const unsigned char*>(file.data()) + l.pixelsAt;
    int bytes = l.bits / 8;
    for (int r = 0; r < height; r++, stored += rowBytes(l)) {
        uint32_t* out = image.row(l.height < 0 ? r : height - 1 - r);
        for (int x = 0; x < width; x++) out[x] = pixel(l, stored + x * bytes, palette);
    }
    // A colour beyond the palette came out as 0: the file is corrupt.
    for (uint32_t p : image.pixels)
        if (p == 0) return {};
    return image;
}

bool bmpSize(std::string_view file, int& width, int& height) {
    Layout l;
    if (!readHeaders(file, l) || !readFormat(file, l)) return false;
    int64_t h = l.height < 0 ? -l.height : l.height;
    width = static_cast<int>(std::clamp<int64_t>(l.width, 0, INT32_MAX));
    height = static_cast<int>(std::clamp<int64_t>(h, 0, INT32_MAX));
    return true;
}

Image loadBmp(const std::string& path) {
    std::string file;
    if (!readFile(path, file, FileKind::picture)) return {};
    return decodeBmp(file);
}

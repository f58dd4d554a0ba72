// BMP files for the tests.
#include "support/bmp_file.h"

#include <algorithm>
#include <vector>

namespace {

// The picture's colours in the order they first appear; an index for each pixel.
std::vector<uint32_t> paletteOf(const Image& picture, std::vector<uint8_t>& indices) {
    // An index is the colour's place in this list, so pixels red, blue, red give the palette red,
    // blue and the indices 0, 1, 0. It is kept in one byte, which is why a picture may have 256
    // colours at most.
    std::vector<uint32_t> colours;
    for (uint32_t p : picture.pixels) {
        auto at = std::find(colours.begin(), colours.end(), p);
        if (at == colours.end()) at = colours.insert(colours.end(), p);
        indices.push_back(static_cast<uint8_t>(at - colours.begin()));
    }
    return colours;
}

void putPixel(std::string& bmp, size_t at, const BmpForm& form, uint32_t colour, uint8_t index) {
    if (form.bits == 8) return putLittleEndian(bmp, at, index, 1);
    if (form.bits == 24) return putLittleEndian(bmp, at, colour, 3);
    // Without colour masks the low three bytes are blue, green and red, and the fourth comes from
    // the form, not from the picture's alpha.
    uint32_t v = uint32_t{form.fourthByte} << 24 | (colour & 0xFFFFFF);
    if (form.bitFields) {
        v = 0;
        for (int c = 0; c < 3; c++) {
            // The mask's lowest set bit says where its channel goes, so each mask must be eight
            // adjacent bits. With the masks 0xFF, 0xFF00, 0xFF0000 the colour 0x112233 becomes
            // 0x332211.
            int shift = __builtin_ctz(form.masks[c]);
            v |= ((colour >> (16 - 8 * c)) & 0xFF) << shift;
        }
        // The bits outside the three masks take the fourth byte's value wherever they lie: with
        // the default masks and 0x80 this adds 0x80000000.
        uint32_t rest = ~(form.masks[0] | form.masks[1] | form.masks[2]);
        v |= rest & (0x01010101u * form.fourthByte);
    }
    putLittleEndian(bmp, at, v, 4);
}

} // namespace

// The string must already reach to at + count, as nothing here makes it longer. A height of -2
// arrives as 0xFFFFFFFE and is written FE FF FF FF.
void putLittleEndian(std::string& bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; i++) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string bmpBytes(const Image& picture, const BmpForm& form) {
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    if (form.bits == 8) palette = paletteOf(picture, indices);
    // The 12-byte header has no field for the number of colours, so the palette is filled up to
    // its full length.
    if (form.bits == 8 && form.headerSize == 12) palette.resize(256, opaqueBlack);
    // The pixel loop reads an index for every pixel, so the other depths need a list of the same
    // length, though its zeros go unused.
    if (form.bits != 8) indices.resize(picture.pixels.size());
    bool core = form.headerSize == 12;
    int entry = core ? 3 : 4;
    // The longer headers have room for the masks inside them. Either way they start at byte 54,
    // right after the first 40 bytes of the header.
    size_t masks = form.bitFields && form.headerSize == 40 ? 12 : 0;
    size_t pixelsAt = 14 + form.headerSize + masks + palette.size() * entry;
    // Rows are padded to a multiple of four bytes: three pixels of 24 bits are 9 bytes and take
    // 12.
    size_t rowBytes = (static_cast<size_t>(picture.width) * form.bits / 8 + 3) / 4 * 4;
    // Header fields not written below, row padding and the fourth byte of palette entries keep
    // this zero.
    std::string bmp(pixelsAt + rowBytes * picture.height, '\0');
    bmp[0] = 'B', bmp[1] = 'M';
    putLittleEndian(bmp, 2, static_cast<uint32_t>(bmp.size()), 4);
    putLittleEndian(bmp, 10, static_cast<uint32_t>(pixelsAt), 4);
    putLittleEndian(bmp, 14, form.headerSize, 4);
    if (core) {
        putLittleEndian(bmp, 18, picture.width, 2);
        putLittleEndian(bmp, 20, picture.height, 2);
        putLittleEndian(bmp, 22, 1, 2);
        putLittleEndian(bmp, 24, form.bits, 2);
    } else {
        putLittleEndian(bmp, 18, picture.width, 4);
        putLittleEndian(bmp, 22, form.topDown ? -picture.height : picture.height, 4);
        putLittleEndian(bmp, 26, 1, 2);
        putLittleEndian(bmp, 28, form.bits, 2);
        putLittleEndian(bmp, 30, form.bitFields ? 3 : 0, 4);
        putLittleEndian(bmp, 34, static_cast<uint32_t>(rowBytes * picture.height), 4);
        putLittleEndian(bmp, 46, static_cast<uint32_t>(palette.size()), 4);
        for (int c = 0; form.bitFields && c < 3; c++)
            putLittleEndian(bmp, 54 + 4 * c, form.masks[c], 4);
    }
    for (size_t i = 0; i < palette.size(); i++)
        putLittleEndian(bmp, 14 + form.headerSize + masks + i * entry, palette[i], 3);
    for (int y = 0; y < picture.height; y++) {
        // Rows run from the bottom up unless topDown is set: in a picture two pixels high, y = 0
        // goes to the second row of the file.
        size_t row = pixelsAt + (form.topDown ? y : picture.height - 1 - y) * rowBytes;
        for (int x = 0; x < picture.width; x++) {
            size_t i = static_cast<size_t>(y) * picture.width + x;
            putPixel(bmp, row + x * form.bits / 8, form, picture.pixels[i], indices[i]);
        }
    }
    return bmp;
}

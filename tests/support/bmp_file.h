// BMP files made from a picture in each form the game's reader takes, for the
// tests of the reader and of the pictures made from them.
#pragma once

#include "gfx/image.h"

#include <cstdint>
#include <string>

struct BmpForm {
    // 8: the picture's colours (256 at most) as its palette; 24 or 32.
    int bits = 24;
    // 12, 40, 108 or 124 bytes. The 12-byte one lists all 256 palette colours.
    int headerSize = 40;
    bool topDown = false;
    // 32 bits: colour masks (BI_BITFIELDS) for red, green and blue, and what
    // the fourth byte of every pixel holds.
    bool bitFields = false;
    uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
    uint8_t fourthByte = 0;
};

// The file's bytes; a 24-bit file with the 40-byte header by default.
std::string bmpBytes(const Image& picture, const BmpForm& form = {});

// Writes value into count bytes at at, least significant first.
void putLittleEndian(std::string& bytes, size_t at, uint32_t value, int count);

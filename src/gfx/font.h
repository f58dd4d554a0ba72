// The game's 8 x 8 font.
#pragma once

#include <cstdint>

namespace Font {
// Glyph rows for character code c, top row first; bit 7 is the leftmost pixel.
// Codes without a glyph are blank. Code 1 is the menu marker.
const uint8_t* glyph(unsigned char c);
} // namespace Font

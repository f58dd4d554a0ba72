// Text in the 8 x 8 font.
#include "text.h"

#include "font.h"
#include "image.h"

// Draws the text as a row of cells 8 pixels wide, the highest bit of each glyph row leftmost.
void drawText(Image& target, float x, float y, std::string_view text, uint32_t color) {
    int px = pixelPosition(x), py = pixelPosition(y);
    for (size_t i = 0; i < text.size(); i++) {
        int cellX = px + 8 * static_cast<int>(i);
        // Later cells lie further right still, so none of them could show.
        if (cellX >= target.width) break;
        if (cellX + 8 <= 0) continue;
        const uint8_t* rows = Font::glyph(static_cast<unsigned char>(text[i]));
        for (int r = 0; r < 8; r++)
            for (int b = 0; b < 8; b++)
                if (rows[r] & (0x80 >> b)) setPixel(target, cellX + b, py + r, color);
    }
}

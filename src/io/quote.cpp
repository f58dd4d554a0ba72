// Quoting text in messages.
#include "quote.h"

#include <cstdint>
#include <cstdio>

namespace {

// Turns bytes of unknown origin into text for a message. printable walks them once: plain ASCII is
// copied, a sequence that characterAt accepts is copied whole, and any other byte goes through
// escape, after which the walk resumes at the very next byte. quotedText cuts first and escapes
// afterwards.
void escape(std::string& out, unsigned char c) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
}

// The length of the well-formed UTF-8 character at text[i] that is no control
// character (U+0080 to U+009F are), or 0.
size_t characterAt(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    // The lead byte keeps its low 7 - n bits: for C3 A9 that is 3, and 3 << 6 | 0x29 gives U+00E9.
    uint32_t code = c & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; k++) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i + k) & 0x3F);
    }
    // A small code in a longer form is refused: E0 80 AF would otherwise pass as a slash.
    bool shortest =
        (n == 2 && code >= 0x80) || (n == 3 && code >= 0x800) || (n == 4 && code >= 0x10000);
    bool ok = shortest && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
              !(code >= 0x80 && code <= 0x9F);
    return ok ? n : 0;
}

} // namespace

std::string printable(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            i++;
            continue;
        }
        size_t n = c >= 0x80 ? characterAt(text, i) : 0;
        if (n == 0) {
            escape(out, c);
            i++;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string quotedText(std::string_view text, size_t most) {
    // most counts bytes before escaping, so the text shown can be four times as long; a character
    // split by the cut shows as \xNN.
    bool cut = text.size() > most;
    return "'" + printable(text.substr(0, most)) + (cut ? "...'" : "'");
}

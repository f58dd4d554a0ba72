// PNG files, written without compression: stored deflate blocks are valid zlib
// data, and a screenshot must be written within a frame, whatever its size.
#include "png.h"

#include "io/files.h"

#include <algorithm>
#include <cstdint>

namespace {

// The table is filled on the first call. Entry 1 serves as the test because entry 0 is 0 even in a
// finished table. Bytes before from are left out of the sum.
uint32_t crc32(const std::string& data, size_t from) {
    static uint32_t table[256];
    if (!table[1])
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < data.size(); i++)
        c = table[(c ^ static_cast<uint8_t>(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Highest byte first, the order PNG uses for its numbers and zlib for its closing checksum.
void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& out, const char* type, const std::string& body) {
    put32(out, static_cast<uint32_t>(body.size()));
    // Taken after the length is written, because the checksum covers the type and the body but not
    // the length.
    size_t start = out.size();
    out += type;
    out += body;
    put32(out, crc32(out, start));
}

// The sums stay below 2^32 for 5552 bytes before they must be reduced.
uint32_t adler32(const std::string& data) {
    uint32_t a = 1, b = 0;
    for (size_t at = 0; at < data.size(); at += 5552) {
        size_t end = std::min(data.size(), at + 5552);
        for (size_t i = at; i < end; i++) {
            a += static_cast<uint8_t>(data[i]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    return b << 16 | a;
}

// The zlib stream of raw: a header, stored blocks of at most 65535 bytes, Adler-32.
std::string storedZlib(const std::string& raw) {
    std::string z = "\x78\x01";
    size_t at = 0;
    // The test comes at the end so that empty input still gets one block, which a deflate stream
    // needs to mark its end.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        bool last = at + n == raw.size();
        // Only the block that reaches the end of raw carries the final mark: 70000 bytes become a
        // block of 65535 with 0, then one of 4465 with 1.
        z += static_cast<char>(last ? 1 : 0);
        // The length and its complement go low byte first, unlike what put32 writes.
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    put32(z, adler32(raw));
    return z;
}

// Colour type 2 is RGB, 6 is RGB with alpha.
std::string encode(const Image& image, bool keyedAlpha) {
    if (image.empty()) return {};
    int channels = keyedAlpha ? 4 : 3;
    // Each row is one filter byte and then its pixels, so 2 x 3 pixels of RGB take 3 * (1 + 3 * 2)
    // = 21 bytes. The loops below must write exactly this many.
    std::string raw(static_cast<size_t>(image.height) * (1 + channels * image.width), '\0');
    char* out = raw.data();
    for (int y = 0; y < image.height; y++) {
        *out++ = 0; // no filter
        for (int x = 0; x < image.width; x++) {
            uint32_t p = image.row(y)[x];
            *out++ = static_cast<char>((p >> 16) & 0xFF);
            *out++ = static_cast<char>((p >> 8) & 0xFF);
            *out++ = static_cast<char>(p & 0xFF);
            // The pixel's own alpha is not used, and a keyed pixel keeps its red, green and blue.
            if (keyedAlpha) *out++ = static_cast<char>(isKeyColor(p) ? 0 : 0xFF);
        }
    }
    std::string header;
    put32(header, static_cast<uint32_t>(image.width));
    put32(header, static_cast<uint32_t>(image.height));
    // The length is given because the text holds zero bytes, at the first of which a plain literal
    // would end.
    header += std::string("\x08\x00\x00\x00\x00", 5); // 8 bits per channel
    // Byte 9 is the colour type: it follows two sizes of 4 bytes and the bit depth.
    header[9] = keyedAlpha ? 6 : 2;
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", storedZlib(raw));
    chunk(png, "IEND", "");
    return png;
}

} // namespace

std::string encodePng(const Image& image) {
    return encode(image, false);
}

std::string encodePngKeyed(const Image& image) {
    return encode(image, true);
}

bool writePng(const std::string& path, const Image& image, std::string& why) {
    return replaceFile(path, encodePng(image), why);
}

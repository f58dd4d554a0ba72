// Our BMP reader: every form it takes reads back to the picture written, and
// damaged or unsupported files give an empty picture.
#include "gfx/bmp.h"
#include "support/bmp_file.h"
#include "support/scratch_dir.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Five columns (rows padded in every form) and three rows, no two pixels alike,
// with the colour key and black among them.
Image sample() {
    // A 24-bit row of five pixels takes 15 bytes and is padded to 16, an 8-bit row takes 5 and is
    // padded to 8.
    Image picture = makeImage(5, 3);
    // No channel outgrows its byte: x 4 and y 2 give 167, 183 and 126, so none spills into its
    // neighbour.
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++)
            picture.row(y)[x] = 0xFF000000 | (40 * x + 7) << 16 | (90 * y + 3) << 8 | (x * 31 + y);
    // Set after the loop, which would otherwise write over them.
    picture.row(1)[2] = colorKey;
    picture.row(2)[4] = opaqueBlack;
    return picture;
}

// A picture of 256 colours, for full palettes.
Image allColours() {
    Image picture = makeImage(16, 16);
    // The second byte from the top holds i itself, so no colour repeats; i = 200 gives 200, 55 and
    // 100.
    for (int i = 0; i < 256; i++) picture.pixels[i] = 0xFF000000 | i << 16 | (255 - i) << 8 | i / 2;
    return picture;
}

struct FormCase {
    const char* what;
    BmpForm form;
};

BmpForm form(int bits, int headerSize, bool topDown = false) {
    BmpForm f;
    f.bits = bits;
    f.headerSize = headerSize;
    f.topDown = topDown;
    return f;
}

// The fourth byte is the one no mask covers: the top one for masks 0xFF0000, 0xFF00 and 0xFF, the
// lowest for 0xFF000000, 0xFF0000 and 0xFF00.
BmpForm fields(int headerSize, uint32_t red, uint32_t green, uint32_t blue, uint8_t fourth) {
    BmpForm f = form(32, headerSize);
    f.bitFields = true;
    f.masks[0] = red, f.masks[1] = green, f.masks[2] = blue;
    f.fourthByte = fourth;
    return f;
}

// Changes its own copy, so it can wrap a call of form() inside the table below.
BmpForm withFourthByte(BmpForm f, uint8_t fourth) {
    f.fourthByte = fourth;
    return f;
}

// Whatever a form puts in the spare byte, the pixels must come back with the picture's own top
// byte: the first pixel of sample() is 0xFF070300 with a fourth byte of 0 or 0x80 alike.
const FormCase forms[] = {
    {"24-bit, bottom-up", form(24, 40)},
    {"24-bit, top-down", form(24, 40, true)},
    {"24-bit, 12-byte core header", form(24, 12)},
    {"24-bit, 108-byte header", form(24, 108)},
    {"24-bit, 124-byte header, top-down", form(24, 124, true)},
    {"32-bit", form(32, 40)},
    {"32-bit, its alpha ignored", withFourthByte(form(32, 40), 0x80)},
    {"32-bit, top-down", withFourthByte(form(32, 108, true), 0xFF)},
    {"32-bit masks after the 40-byte header", fields(40, 0xFF0000, 0xFF00, 0xFF, 0)},
    {"32-bit masks in the 108-byte header", fields(108, 0xFF0000, 0xFF00, 0xFF, 0x11)},
    {"32-bit masks, red lowest", fields(124, 0xFF, 0xFF00, 0xFF0000, 0x7F)},
    {"32-bit masks, the spare byte lowest", fields(40, 0xFF000000, 0xFF0000, 0xFF00, 0x22)},
    {"8-bit palette", form(8, 40)},
    {"8-bit palette, top-down", form(8, 124, true)},
    {"8-bit palette, 12-byte core header", form(8, 12)},
};

} // namespace

TEST(BmpReader, EveryFormReadsBackToThePicture) {
    for (const Image& picture : {sample(), allColours()})
        for (const FormCase& c : forms) {
            Image read = decodeBmp(bmpBytes(picture, c.form));
            EXPECT_EQ(read.width, picture.width) << c.what;
            EXPECT_EQ(read.height, picture.height) << c.what;
            EXPECT_EQ(read.pixels, picture.pixels) << c.what;
        }
}

TEST(BmpReader, AColourCountOfZeroMeansAFullPalette) {
    std::string bmp = bmpBytes(allColours(), form(8, 40));
    // Offset 46 is the count of colours used. Zero stands for 2^8 = 256 entries here, so the
    // picture must have a full palette for the rest of the file to stay right.
    putLittleEndian(bmp, 46, 0, 4);
    EXPECT_EQ(decodeBmp(bmp).pixels, allColours().pixels);
}

// The other side is one pixel, which keeps the files small; each side is then tried one beyond the
// cap on its own.
TEST(BmpReader, ReadsTheLargestSideAllowed) {
    EXPECT_EQ(decodeBmp(bmpBytes(makeImage(maxPictureSide, 1, opaqueWhite))).width, maxPictureSide);
    EXPECT_TRUE(decodeBmp(bmpBytes(makeImage(maxPictureSide + 1, 1, opaqueWhite))).empty());
    EXPECT_TRUE(decodeBmp(bmpBytes(makeImage(1, maxPictureSide + 1, opaqueWhite))).empty());
}

namespace {

using Damage = std::function<void(std::string&)>;

// The closure copies its arguments, so a table row can hold it and apply it later. The count is
// the field's width in bytes: 2 for the bits per pixel, 1 for a letter of the signature.
Damage put(size_t at, uint32_t value, int count = 4) {
    return [=](std::string& bmp) { putLittleEndian(bmp, at, value, count); };
}

// The smaller size wins, so a cut never lengthens a file.
Damage cutTo(size_t size) {
    return [=](std::string& bmp) { bmp.resize(std::min(bmp.size(), size)); };
}

// The file must hold at least this many bytes, as the difference is unsigned.
Damage cutBy(size_t bytes) {
    return [=](std::string& bmp) { bmp.resize(bmp.size() - bytes); };
}

// Where the 40-byte header keeps its fields.
enum Field { pixelsAt = 10, headerSize = 14, width = 18, height = 22, bits = 28, compression = 30 };
constexpr size_t coloursUsed = 46;
// The masks start at 14 + 40 = 54 both after a 40-byte header and inside a 108-byte one, so these
// offsets serve both.
constexpr size_t redMask = 54, greenMask = 58;

struct DamageCase {
    const char* what;
    BmpForm form;
    Damage damage;
};

// Each row spoils a file that reads well until then. The sizes follow from sample(): a 32-bit row
// is 5 * 4 = 20 bytes, so cutBy(20) takes one whole row, and its 15 colours use indices 0 to 14,
// so a count of 14 leaves the last one outside the palette.
const DamageCase damaged[] = {
    {"an empty file", form(24, 40), cutTo(0)},
    {"not a BMP", form(24, 40), put(0, 'X', 1)},
    {"cut in the file header", form(24, 40), cutTo(12)},
    {"cut in the picture header", form(24, 40), cutTo(40)},
    {"cut in the core header", form(24, 12), cutTo(20)},
    {"cut in the masks", fields(40, 0xFF0000, 0xFF00, 0xFF, 0), cutTo(60)},
    {"cut in the palette", form(8, 40), cutTo(60)},
    {"one byte of the last row's padding missing", form(24, 40), cutBy(1)},
    {"the last row missing", form(32, 40), cutBy(20)},
    {"a header of an unknown size", form(24, 40), put(headerSize, 64)},
    {"cut in the 124-byte header", form(24, 124), cutTo(100)},
    {"1-bit", form(24, 40), put(bits, 1, 2)},
    {"4-bit", form(24, 40), put(bits, 4, 2)},
    {"16-bit", form(24, 40), put(bits, 16, 2)},
    {"0-bit", form(24, 40), put(bits, 0, 2)},
    {"RLE8", form(8, 40), put(compression, 1)},
    {"RLE4", form(8, 40), put(compression, 2)},
    {"masks on a 24-bit picture", form(24, 40), put(compression, 3)},
    {"masks on an 8-bit picture", form(8, 40), put(compression, 3)},
    {"JPEG inside", form(24, 40), put(compression, 4)},
    {"masks with alpha (BI_ALPHABITFIELDS)", form(32, 124), put(compression, 6)},
    {"a mask of five bits", fields(40, 0xFF0000, 0xFF00, 0xFF, 0), put(redMask, 0xF800)},
    {"a mask across two bytes", fields(40, 0xFF0000, 0xFF00, 0xFF, 0), put(redMask, 0xFF000)},
    {"two colours in one byte", fields(40, 0xFF0000, 0xFF00, 0xFF, 0), put(greenMask, 0xFF0000)},
    {"no mask", fields(108, 0xFF0000, 0xFF00, 0xFF, 0), put(greenMask, 0)},
    {"the pixels beyond the file's end", form(24, 40), put(pixelsAt, 1000)},
    {"the pixels inside the header", form(24, 40), put(pixelsAt, 40)},
    {"the pixels inside the masks", fields(40, 0xFF0000, 0xFF00, 0xFF, 0), put(pixelsAt, 60)},
    {"the pixels inside the palette", form(8, 40), put(pixelsAt, 60)},
    {"a colour beyond the palette", form(8, 40), put(coloursUsed, 14)},
    {"more than 256 colours", form(8, 40),
     [](std::string& bmp) {
         // The palette would end at 54 + 257 * 4 = 1082, so the pixels are moved there and do not
         // overlap it.
         put(coloursUsed, 257)(bmp), put(pixelsAt, 54 + 257 * 4)(bmp);
         // Three padded rows of 8 bytes follow, 1106 bytes in all, so the file is long enough and
         // the colour count is what is left to refuse. The filler 1 is an index within the
         // palette.
         bmp.resize(54 + 257 * 4 + 8 * 3, '\x01');
     }},
    {"no width", form(24, 40), put(width, 0)},
    {"no height", form(24, 40), put(height, 0)},
    {"a negative width", form(24, 40), put(width, static_cast<uint32_t>(-5))},
    {"the most negative height", form(24, 40), put(height, static_cast<uint32_t>(INT_MIN))},
    {"a side beyond the cap", form(24, 40), put(width, maxPictureSide + 1)},
    {"a core header beyond the cap", form(24, 12), put(width, 65535, 2)},
    {"a header claiming more than the file holds", form(24, 40), put(height, 4000)},
    {"100000 x 100000", form(24, 40),
     [](std::string& bmp) { put(width, 100000)(bmp), put(height, 100000)(bmp); }},
};

} // namespace

TEST(BmpReader, DamagedAndUnsupportedFilesGiveAnEmptyPicture) {
    for (const DamageCase& c : damaged) {
        std::string bmp = bmpBytes(sample(), c.form);
        // Without this a form the reader never accepted would pass as well-handled damage.
        ASSERT_FALSE(decodeBmp(bmp).empty()) << c.what << ": the file before the damage";
        c.damage(bmp);
        Image read = decodeBmp(bmp);
        EXPECT_TRUE(read.empty()) << c.what;
        EXPECT_TRUE(read.pixels.empty()) << c.what;
    }
}

TEST(BmpReader, LoadsAWholeFileAndAMissingOneIsEmpty) {
    ScratchDir dir;
    writeTextFile("picture.bmp", bmpBytes(sample(), form(8, 40, true)));
    EXPECT_EQ(loadBmp("picture.bmp").pixels, sample().pixels);
    EXPECT_TRUE(loadBmp("missing.bmp").empty());
    // A directory may open like a file on some systems and fail only when read, so it is tried
    // besides a missing name.
    EXPECT_TRUE(loadBmp(".").empty());
}

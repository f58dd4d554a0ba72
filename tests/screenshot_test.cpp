// Screenshots and the PNG files they are: names, the folder, never overwriting,
// and the pixels; the icon's see-through colour key.
#include "gfx/png.h"
#include "gfx/screenshot.h"
#include "io/files.h"
#include "io/time_stamp.h"
#include "support/fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Joins four bytes most significant first, as PNG stores its numbers: 00 00 03 20 gives 800. The
// cast to uint8_t keeps a byte above 0x7F from being sign-extended over the ones before it.
uint32_t big32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

struct PngLook {
    uint32_t width, height;
    int colourType;
    std::string raw; // the filtered rows, as stored
};

// Reads back what our writer writes: IHDR first, then one IDAT of stored blocks.
PngLook look(const std::string& png) {
    PngLook l{};
    // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13, CRC 4.
    // Anything shorter gives the zeroed look, so the expectations fail instead of reading past the
    // end.
    if (png.size() < 33 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return l;
    l.width = big32(png, 16);
    l.height = big32(png, 20);
    l.colourType = static_cast<uint8_t>(png[25]);
    size_t at = 33 + 8 + 2; // past IHDR, IDAT's length and type, the zlib header
    // Each stored block has five bytes before its data: a flag byte whose lowest bit marks the
    // last block, the length low byte first, and the length's complement. The body steps over the
    // data and the loop over those five.
    for (bool last = false; !last && at + 5 <= png.size(); at += 5) {
        last = png[at] & 1;
        size_t n = static_cast<uint8_t>(png[at + 1]) | static_cast<uint8_t>(png[at + 2]) << 8;
        l.raw += png.substr(at + 5, n);
        at += n;
    }
    return l;
}

Image picture() {
    Image image = makeImage(3, 2, 0xFF102030);
    setPixel(image, 1, 0, colorKey);
    setPixel(image, 2, 1, 0x00FFFFFF); // alpha 0 in memory; pictures are opaque
    return image;
}

TEST(Png, OpaqueAndKeyedPixels) {
    PngLook opaque = look(encodePng(picture()));
    EXPECT_EQ(opaque.width, 3u);
    EXPECT_EQ(opaque.height, 2u);
    EXPECT_EQ(opaque.colourType, 2);
    // The length is given because the text holds zero bytes: two rows of a filter byte and three
    // RGB pixels, 2 * (1 + 9) = 20.
    EXPECT_EQ(opaque.raw, std::string("\0\x10\x20\x30\xFF\x00\xFF\x10\x20\x30"
                                      "\0\x10\x20\x30\x10\x20\x30\xFF\xFF\xFF",
                                      20));
    PngLook keyed = look(encodePngKeyed(picture()));
    EXPECT_EQ(keyed.colourType, 6);
    // Four bytes a pixel make 2 * (1 + 12) = 26. Only the colour key gets alpha 0; the pixel with
    // alpha 0 in memory comes out as FF.
    EXPECT_EQ(keyed.raw, std::string("\0\x10\x20\x30\xFF\xFF\x00\xFF\x00\x10\x20\x30\xFF"
                                     "\0\x10\x20\x30\xFF\x10\x20\x30\xFF\xFF\xFF\xFF\xFF",
                                     26));
    EXPECT_TRUE(encodePngKeyed(Image{}).empty());
}

// Frames of the game's size need several stored blocks of at most 65535 bytes.
TEST(Png, AFullFrameKeepsEveryRow) {
    Image frame = makeImage(800, 480, 0xFF0000FF);
    setPixel(frame, 799, 479, 0xFFABCDEF);
    PngLook l = look(encodePng(frame));
    // 480 * 2401 = 1152480 bytes, which takes at least 18 stored blocks.
    ASSERT_EQ(l.raw.size(), 480u * (1 + 3 * 800));
    EXPECT_EQ(l.raw.substr(l.raw.size() - 3), "\xAB\xCD\xEF");
}

const ClockTime noon{2024, 3, 9, 12, 5, 7, 42};

TEST(Screenshot, NamedAfterTheTimeInItsOwnFolder) {
    ScratchDir dir;
    // why is declared before path, so it already exists when the call fills it.
    std::string why, path = saveScreenshot(picture(), noon, why);
    EXPECT_EQ(path, "screenshots/zyndrax-20240309-120507-042.png");
    EXPECT_EQ(readTextFile(path), encodePng(picture()));
}

TEST(Screenshot, NeverOverwritesAFile) {
    ScratchDir dir;
    writeTextFile("screenshots/zyndrax-20240309-120507-042.png", "mine");
    std::string why;
    EXPECT_EQ(saveScreenshot(picture(), noon, why),
              "screenshots/zyndrax-20240309-120507-042-2.png");
    EXPECT_EQ(saveScreenshot(picture(), noon, why),
              "screenshots/zyndrax-20240309-120507-042-3.png");
    EXPECT_EQ(readTextFile("screenshots/zyndrax-20240309-120507-042.png"), "mine");
}

TEST(Screenshot, FailsWithoutAFolderToWriteIn) {
    ScratchDir dir;
    writeTextFile("screenshots", "a file where the folder should be");
    std::string why;
    EXPECT_EQ(saveScreenshot(picture(), noon, why), "");
    EXPECT_EQ(why, "it is not a folder");
    EXPECT_EQ(saveScreenshot(Image{}, noon, why), "");
    // 33 is the length of the text written above: neither failed call touched the file.
    EXPECT_EQ(std::filesystem::file_size("screenshots"), 33u);
}

TEST(Screenshot, TheTimeNowIsAPlausibleDate) {
    ClockTime t = localTimeNow();
    EXPECT_GE(t.year, 2024);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31);
    // Second 60 is let through for a leap second.
    EXPECT_TRUE(t.hour < 24 && t.minute < 60 && t.second <= 60 && t.millisecond < 1000);
}

} // namespace

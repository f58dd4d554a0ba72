// Our BMP reader against SDL's loader, with SDL's conversion to 32-bit colours
// and every pixel opaque: the same pixels for every shipped picture, and for
// each of them in the other forms the reader takes.
#include "gfx/bmp.h"
#include "io/files.h"
#include "support/bmp_file.h"

#include <SDL2/SDL.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Decodes the bytes from memory. Every failure gives an empty image, which the caller tells from a
// picture by empty() and explains with SDL_GetError().
Image sdlRead(const std::string& file) {
    // The final 1 hands the stream to SDL, which closes it even when loading fails, so there is
    // nothing to free on the early return.
    SDL_Surface* loaded = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), file.size()), 1);
    if (!loaded) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return {};
    Image image = makeImage(argb->w, argb->h);
    for (int y = 0; y < argb->h; y++) {
        // The pitch counts bytes and may exceed four times the width, so the row offset is added
        // to a byte pointer before the cast.
        auto row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                     static_cast<size_t>(y) * argb->pitch);
        // Sets alpha to 0xFF whatever the source held: 0x40123456 becomes 0xFF123456.
        for (int x = 0; x < argb->w; x++) image.row(y)[x] = row[x] | 0xFF000000;
    }
    SDL_FreeSurface(argb);
    return image;
}

std::vector<std::string> shippedPictures() {
    std::vector<std::string> paths;
    for (const auto& f :
         std::filesystem::recursive_directory_iterator(ZYNDRAX_SOURCE_DIR "/data/gfx"))
        if (f.path().extension() == ".bmp") paths.push_back(f.path().string());
    return paths;
}

// The ASSERT leaves only this function, so a caller's loop goes on to its next picture. The sizes
// are compared as well because a 2x3 and a 3x2 picture can hold equal pixel lists.
void expectSamePixels(const std::string& file, const std::string& what) {
    Image ours = decodeBmp(file), sdl = sdlRead(file);
    ASSERT_FALSE(sdl.empty()) << what << ": " << SDL_GetError();
    EXPECT_EQ(ours.width, sdl.width) << what;
    EXPECT_EQ(ours.height, sdl.height) << what;
    EXPECT_TRUE(ours.pixels == sdl.pixels) << what;
}

// Few enough colours for a palette: the top three bits of red and green, two of blue.
Image paletteColours(Image picture) {
    // Three, three and two bits leave at most 256 colours, which an 8-bit palette can hold:
    // 0xFF1234FF becomes 0xFF0020C0.
    for (uint32_t& p : picture.pixels) p &= 0xFFE0E0C0;
    return picture;
}

BmpForm form(int bits, int headerSize, bool topDown, bool bitFields = false) {
    BmpForm f;
    f.bits = bits;
    f.headerSize = headerSize;
    f.topDown = topDown;
    f.bitFields = bitFields;
    f.fourthByte = 0x40;
    return f;
}

} // namespace

TEST(SdlBmp, EveryShippedPictureReadsAsSdlReadsIt) {
    std::vector<std::string> paths = shippedPictures();
    // Without a minimum, an empty list would let the loop below pass with nothing compared.
    ASSERT_GE(paths.size(), 20u);
    for (const std::string& path : paths) {
        std::string file;
        ASSERT_TRUE(readFile(path, file, FileKind::picture)) << path;
        expectSamePixels(file, path);
    }
}

TEST(SdlBmp, EveryShippedPictureInOtherFormsReadsAsSdlReadsIt) {
    struct Variant {
        const char* what;
        BmpForm form;
        bool palette;
    } variants[] = {
        {"8-bit palette", form(8, 40, false), true},
        {"8-bit palette, top-down", form(8, 108, true), true},
        {"8-bit palette, core header", form(8, 12, false), true},
        {"24-bit, top-down", form(24, 40, true), false},
        {"24-bit, core header", form(24, 12, false), false},
        {"32-bit", form(32, 40, false), false},
        {"32-bit, top-down", form(32, 124, true), false},
        {"32-bit with masks", form(32, 40, false, true), false},
        {"32-bit with masks in the header, top-down", form(32, 108, true, true), false},
    };
    for (const std::string& path : shippedPictures()) {
        Image picture = loadBmp(path);
        for (const Variant& v : variants) {
            // Both readers get the same re-encoded bytes. The reduction works on a copy, so later
            // variants still start from the full colours.
            std::string file = bmpBytes(v.palette ? paletteColours(picture) : picture, v.form);
            expectSamePixels(file, path + ", " + v.what);
        }
    }
}

// Pictures from BMP files, read by SDL's loader after our own look at the header.
#include "bmp.h"

#include <SDL2/SDL.h>
#include <cstdio>

namespace {

bool readHeaderSize(const std::string& path, int& width, int& height) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char header[26];
    bool ok = std::fread(header, 1, sizeof header, f) == sizeof header;
    std::fclose(f);
    if (!ok) return false;
    auto le32 = [&](int at) {
        return static_cast<int32_t>(header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
                                    static_cast<uint32_t>(header[at + 3]) << 24);
    };
    width = le32(18);
    height = le32(22);
    return true;
}

} // namespace

Image loadBmp(const std::string& path) {
    int width = 0, height = 0;
    if (!readHeaderSize(path, width, height)) return {};
    // SDL would allocate whatever a header claims, so absurd sizes stop here.
    if (width < 1 || height < 1 || width > maxPictureSide || height > maxPictureSide) return {};
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (!loaded) return {};
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) return {};
    Image image = makeImage(width, height);
    SDL_LockSurface(argb);
    for (int y = 0; y < height && y < argb->h; y++) {
        auto* source = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                         static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < width && x < argb->w; x++) image.row(y)[x] = source[x] | 0xFF000000;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return image;
}

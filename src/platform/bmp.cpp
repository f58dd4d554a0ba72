// Pictures from BMP files, decoded by SDL's loader after our own look at the header.
#include "bmp.h"

#include "files.h"

#include <SDL2/SDL.h>

namespace {

bool readHeaderSize(const std::string& bytes, int& width, int& height) {
    if (bytes.size() < 26) return false;
    auto le32 = [&](int at) {
        auto byte = [&](int i) {
            return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i]));
        };
        return static_cast<int32_t>(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 |
                                    byte(at + 3) << 24);
    };
    width = le32(18);
    height = le32(22);
    return true;
}

} // namespace

// The file is read once, through the checks every file from outside takes, and
// SDL decodes it from memory.
Image loadBmp(const std::string& path) {
    std::string bytes;
    int width = 0, height = 0;
    if (!readFile(path, bytes, FileKind::picture) || !readHeaderSize(bytes, width, height))
        return {};
    // SDL would allocate whatever a header claims, so absurd sizes stop here.
    if (width < 1 || height < 1 || width > maxPictureSide || height > maxPictureSide) return {};
    SDL_Surface* loaded =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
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

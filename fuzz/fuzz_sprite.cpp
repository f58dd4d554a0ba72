// loadSprite on any bytes in a file: a picture comes out whole or empty.
#include "fuzz_support.h"
#include "gfx/bmp.h"
#include "world/sprite.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sprite sprite;
    loadSprite(scratchFile("picture.bmp", data, size), sprite);
    bool consistent = sprite.empty()
                          ? sprite.pixels.empty()
                          : sprite.width <= maxPictureSide && sprite.height <= maxPictureSide &&
                                sprite.pixels.size() == size_t(sprite.width) * sprite.height;
    if (!consistent) std::abort();
    for (uint32_t p : sprite.pixels)
        if (p >> 24 != 0xFF) std::abort(); // pictures are opaque
    return 0;
}

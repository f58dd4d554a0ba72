#include "icon/icon_scale.h"

#include <algorithm>
#include <cstdint>

namespace IconScale {

namespace {

// Sums over the source pixels under one target pixel, weighted by the area they share.
struct Coverage {
    int64_t red = 0, green = 0, blue = 0, opaque = 0, total = 0;

    void add(uint32_t pixel, int64_t weight) {
        total += weight;
        if (isKeyColor(pixel)) return;
        opaque += weight;
        red += ((pixel >> 16) & 0xFF) * weight;
        green += ((pixel >> 8) & 0xFF) * weight;
        blue += (pixel & 0xFF) * weight;
    }

    uint32_t average() const {
        if (opaque * 2 < total) return colorKey;
        auto channel = [this](int64_t sum) {
            return static_cast<uint32_t>((sum + opaque / 2) / opaque);
        };
        uint32_t pixel = opaqueBlack | channel(red) << 16 | channel(green) << 8 | channel(blue);
        // An average that happens to be the key colour must not vanish.
        return isKeyColor(pixel) ? pixel - 0x10000 : pixel;
    }
};

// Along one direction, source pixel s spans [s * to, (s + 1) * to) and target pixel
// t spans [t * from, (t + 1) * from): both sides measured in the same units.
int overlap(int s, int t, int from, int to) {
    return std::max(0, std::min((s + 1) * to, (t + 1) * from) - std::max(s * to, t * from));
}

uint32_t boxPixel(const Image& picture, int tx, int ty, int width, int height) {
    Coverage c;
    for (int sy = ty * picture.height / height; sy * height < (ty + 1) * picture.height; sy++)
        for (int sx = tx * picture.width / width; sx * width < (tx + 1) * picture.width; sx++)
            c.add(picture.row(sy)[sx], int64_t{overlap(sx, tx, picture.width, width)} *
                                           overlap(sy, ty, picture.height, height));
    return c.average();
}

Image enlarged(const Image& picture, int width, int height) {
    Image out = makeImage(width, height);
    int fx = width / picture.width, fy = height / picture.height;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) out.row(y)[x] = picture.row(y / fy)[x / fx];
    return out;
}

} // namespace

Image boxFiltered(const Image& picture, int width, int height) {
    Image out = makeImage(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) out.row(y)[x] = boxPixel(picture, x, y, width, height);
    return out;
}

Image scaled(const Image& picture, int width, int height) {
    if (picture.empty() || width <= 0 || height <= 0) return {};
    if (width <= picture.width && height <= picture.height)
        return boxFiltered(picture, width, height);
    if (width % picture.width == 0 && height % picture.height == 0)
        return enlarged(picture, width, height);
    return {};
}

} // namespace IconScale

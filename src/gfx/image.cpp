// Pictures: making them, and their single pixels and rectangles.
#include "image.h"

#include <algorithm>
#include <utility>

Image makeImage(int width, int height, uint32_t fill) {
    Image image;
    if (width < 1 || height < 1) return image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, fill);
    return image;
}

int pixelPosition(float v) {
    if (v != v) return 0; // NaN
    // Far-off positions only need to stay far off; clamping keeps the conversion defined.
    double d = std::clamp(v, -1.0e9f, 1.0e9f);
    // A float plus a half is exact in a double, so truncating it rounds as lround
    // does, halves away from zero, without the library call.
    return d >= 0 ? static_cast<int>(d + 0.5) : -static_cast<int>(0.5 - d);
}

uint32_t getPixel(const Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.row(y)[x];
}

void setPixel(Image& image, int x, int y, uint32_t color) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.row(y)[x] = color;
}

void copyRect(const Image& source, int x1, int y1, int x2, int y2, Image& picture) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++) setPixel(picture, x - x1, y - y1, getPixel(source, x, y));
}

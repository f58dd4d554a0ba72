// The picture's place and scaling.
#include "picture_fit.h"

#include <algorithm>
#include <cstring>

namespace {

// The source pixel under the centre of output pixel i of n: floor((i + 0.5) * size / n).
int sourceOf(int i, int n, int size) {
    // Doubling both sides turns the half pixel into whole numbers, and 64 bits hold the product.
    // For 800 pixels shown on 1600, the last, i = 1599, gives 3199 * 800 / 3200 = 799, still
    // inside the picture.
    return static_cast<int>((2 * static_cast<int64_t>(i) + 1) * size /
                            (2 * static_cast<int64_t>(n)));
}

int rounded(int64_t numerator, int64_t denominator) {
    // Halves round up for the positive sizes used here: 5 / 2 becomes (10 + 2) / 4 = 3.
    return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

} // namespace

PictureRect pictureRect(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight,
                        bool wholeMultiples) {
    int w = std::max(outputWidth, 1), h = std::max(outputHeight, 1);
    // Zero when the output is smaller than the picture either way, which sends whole multiples to
    // the fitting below. An 800 x 480 picture in 1920 x 1080 gets 2, so 1600 x 960 at (160, 60).
    int multiple = std::min(w / pictureWidth, h / pictureHeight);
    int width, height;
    if (wholeMultiples && multiple >= 1) {
        width = pictureWidth * multiple;
        height = pictureHeight * multiple;
    } else if (static_cast<int64_t>(w) * pictureHeight <= static_cast<int64_t>(h) * pictureWidth) {
        width = w;
        // The width is the tighter limit here: 800 x 480 in 1000 x 700 becomes 1000 x 600.
        height = std::max(1, rounded(static_cast<int64_t>(w) * pictureHeight, pictureWidth));
    } else {
        height = h;
        width = std::max(1, rounded(static_cast<int64_t>(h) * pictureWidth, pictureHeight));
    }
    return {(w - width) / 2, (h - height) / 2, width, height};
}

void scaleNearest(const Image& picture, uint32_t* output, int pitch, const PictureRect& rect,
                  std::vector<int>& columns) {
    if (static_cast<int>(columns.size()) != rect.width) columns.resize(rect.width);
    // Refilled on every call, since the picture's width can change while the rect's does not.
    for (int x = 0; x < rect.width; x++) columns[x] = sourceOf(x, rect.width, picture.width);
    // No source row is -1, so the first row is always scaled and last is set before any copy.
    int lastSource = -1;
    uint32_t* last = nullptr;
    for (int y = 0; y < rect.height; y++) {
        uint32_t* out = output + static_cast<size_t>(rect.y + y) * pitch + rect.x;
        int source = sourceOf(y, rect.height, picture.height);
        if (source == lastSource) {
            // When enlarging, neighbouring output rows often share a source row; copying the
            // finished one skips the column lookups.
            std::memcpy(out, last, sizeof(uint32_t) * rect.width);
        } else {
            const uint32_t* in = picture.row(source);
            for (int x = 0; x < rect.width; x++) out[x] = in[columns[x]];
        }
        lastSource = source;
        last = out;
    }
}

bool pixelUnder(const PictureRect& rect, int pictureWidth, int pictureHeight, double outputX,
                double outputY, int& x, int& y) {
    double u = (outputX - rect.x) * pictureWidth / std::max(rect.width, 1);
    double v = (outputY - rect.y) * pictureHeight / std::max(rect.height, 1);
    // Tested before the casts, which cut towards zero and would turn -0.5 into pixel 0.
    if (u < 0 || v < 0 || u >= pictureWidth || v >= pictureHeight) return false;
    x = static_cast<int>(u);
    y = static_cast<int>(v);
    return true;
}

// Where the screen's picture goes in a window of any size, and its nearest-pixel
// scaling, for the backends that scale it themselves.
#pragma once

#include "gfx/image.h"

#include <cstdint>
#include <vector>

struct PictureRect {
    int x, y, width, height;
    bool operator==(const PictureRect&) const = default;
};

// The picture's place in an output of this many pixels, centred, its shape kept,
// black around it. Fitting takes the largest size that fits, rounded to whole
// pixels; whole multiples the largest whole multiple that fits, so that every
// pixel of the picture, the 8 x 8 text's too, is a square of the same size
// (an output smaller than the picture itself is fitted).
PictureRect pictureRect(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight,
                        bool wholeMultiples);

// The picture's pixel under a point of the output (in output pixels, fractions
// allowed): false, leaving x and y, when the point is beside the picture.
bool pixelUnder(const PictureRect& rect, int pictureWidth, int pictureHeight, double outputX,
                double outputY, int& x, int& y);

// Nearest-pixel scaling of a picture into rect of an output of 32-bit pixels
// (pitch in pixels): each output pixel takes the picture's pixel under its
// centre, as a graphics card samples it, so that both show the same pixels.
// columns is the caller's scratch, sized anew only when the rect changes.
void scaleNearest(const Image& picture, uint32_t* output, int pitch, const PictureRect& rect,
                  std::vector<int>& columns);

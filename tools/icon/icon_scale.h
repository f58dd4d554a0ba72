// The desktop icon at the sizes a desktop asks for: smaller ones averaged with a
// box filter, larger ones by whole multiples, pixel for pixel, so the pixel art
// stays sharp. Colour-key pixels stay see-through at every size.
#pragma once

#include "gfx/image.h"

namespace IconScale {

// The picture at width x height: no larger than the picture, or a whole multiple
// of its size in both directions; any other size gives an empty picture.
Image scaled(const Image& picture, int width, int height);

// A smaller picture: every pixel is the average of the part of the picture it
// covers, weighted by area. It is see-through when more than half of that part
// is; the see-through part does not count in its colour.
Image boxFiltered(const Image& picture, int width, int height);

} // namespace IconScale

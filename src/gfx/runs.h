// The runs and bits of a picture's drawn pixels: what the draws and the contact
// test read instead of every pixel.
#pragma once

#include "image.h"

// Finds a picture's runs of pixels that the draws draw, so that they skip the
// keyed ones without looking at them: for pictures loaded once and drawn every
// frame. A picture whose pixels change afterwards must be indexed again. One
// whose runs are short is left without (its draws look at every pixel).
void indexRuns(Image& picture);
// Makes the picture's bits of pixels that are not the key colour; the same
// holds of a picture whose pixels change afterwards.
void indexSolid(Image& picture);

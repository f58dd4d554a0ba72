// The one contact test of the game.
#pragma once

#include "sprite.h"

// -1 when pictures a at (ax, ay) and b at (bx, by) touch, else 0. Looks at a 5 x 5
// grid of sample points on each picture: contact is a sample that is opaque in
// one picture lying on an opaque pixel of the other. With b absent, (bx, by) is
// a point, which touches when it lies on an opaque pixel of a.
int pixelCollide(const Sprite& a, int ax, int ay, const Sprite* b, int bx, int by);

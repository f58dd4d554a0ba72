// Pictures drawn onto pictures: keyed (the colour key's pixels left out) and
// blended with an opacity.
#pragma once

#include "image.h"

void drawKeyed(Image& target, const Image& picture, float x, float y);
// Each channel t moves towards the picture's s by floor((s - t) * (opacity + 1) / 256).
void drawBlended(Image& target, const Image& picture, float x, float y, int opacity);

// How many picture pixels the two draws have covered on this thread, clipped to
// their targets: the work a frame's pictures ask of memory (the benchmark's
// floor), each pixel read from the picture and the target and written back.
struct DrawnArea {
    long long keyed = 0, blended = 0;
};
DrawnArea& drawnArea();

// The two picture draws run on the widest vector unit the machine has. Every
// path gives the same pixels; tests and benchmarks can pick one: false when the
// machine lacks it.
enum class DrawPath { baseline, avx2 };
bool useDrawPath(DrawPath path);
DrawPath bestDrawPath();

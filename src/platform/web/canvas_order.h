// The screen's pixels in the byte order the page's canvas takes.
#pragma once

#include <cstdint>

namespace CanvasOrder {

// 0xAARRGGBB in memory is B, G, R, A; the canvas takes R, G, B, A, opaque.
inline uint32_t pixel(uint32_t p) {
    return 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

// A loop the compiler turns into WebAssembly's vector shifts (as fast as the
// same written with the vector intrinsics). Never inlined: in the game ASYNCIFY
// instruments every function on the way to a sleep, and this loop inside one
// ran several times slower.
[[gnu::noinline]] inline void convert(const uint32_t* __restrict from, uint32_t* __restrict to,
                                      int count) {
    for (int i = 0; i < count; i++) to[i] = pixel(from[i]);
}

} // namespace CanvasOrder

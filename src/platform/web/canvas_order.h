// The screen's pixels in the byte order the page's canvas takes.
#pragma once

#include <cstdint>

#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace CanvasOrder {

// 0xAARRGGBB in memory is B, G, R, A; the canvas takes R, G, B, A, opaque.
inline uint32_t pixel(uint32_t p) {
    return 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

// Four pixels a step by one byte shuffle where WebAssembly has vectors; count
// is a multiple of 4.
inline void convert(const uint32_t* from, uint32_t* to, int count) {
#ifdef __wasm_simd128__
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    for (int i = 0; i < count; i += 4) {
        v128_t p = wasm_v128_load(from + i);
        p = wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(to + i, wasm_v128_or(p, opaque));
    }
#else
    for (int i = 0; i < count; i++) to[i] = pixel(from[i]);
#endif
}

} // namespace CanvasOrder

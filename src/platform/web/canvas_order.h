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

// Four pixels a step where WebAssembly has vectors; count is a multiple of 4.
// Never inlined: in the game ASYNCIFY instruments every function on the way to
// a sleep, and this loop inside one ran several times slower.
[[gnu::noinline]] inline void convert(const uint32_t* __restrict from, uint32_t* __restrict to,
                                      int count) {
#ifdef __wasm_simd128__
    const v128_t green = wasm_i32x4_splat(0xFF00);
    const v128_t opaque = wasm_i32x4_splat(static_cast<int32_t>(0xFF000000u));
    const v128_t low = wasm_i32x4_splat(0xFF), red = wasm_i32x4_splat(0xFF0000);
    for (int i = 0; i < count; i += 4) {
        v128_t p = wasm_v128_load(from + i);
        v128_t q = wasm_v128_or(wasm_v128_and(wasm_u32x4_shr(p, 16), low),
                                wasm_v128_and(wasm_i32x4_shl(p, 16), red));
        wasm_v128_store(to + i, wasm_v128_or(wasm_v128_or(wasm_v128_and(p, green), opaque), q));
    }
#else
    for (int i = 0; i < count; i++) to[i] = pixel(from[i]);
#endif
}

} // namespace CanvasOrder

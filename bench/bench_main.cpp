// Benchmarks: our picture draws against SDL's, and whole frames of the game.
#include "common/headless_game.h"
#include "flow/frame.h"
#include "platform/image.h"
#include "world/world.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

namespace {

// A full-screen picture with colour-keyed holes, as the background and menus draw.
Image holedPicture() {
    Image picture = makeImage(800, 480, 0xFF336699);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 800; x++)
            if ((x / 16 + y / 16) % 5 == 0)
                picture.row(y)[x] = colorKey;
            else
                picture.row(y)[x] = 0xFF000000 | (x * 2654435761u ^ y * 40503u) >> 8;
    return picture;
}

void ourBlend(benchmark::State& state) {
    Image screen = makeImage(800, 480, 0xFF102030), picture = holedPicture();
    for (auto _ : state) {
        drawBlended(screen, picture, 0, 0, 150);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
}
BENCHMARK(ourBlend)->Unit(benchmark::kMillisecond);

void sdlBlend(benchmark::State& state) {
    Image picture = holedPicture();
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), 800, 480, 32,
                                                          800 * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, 800, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_SetColorKey(src, SDL_TRUE, 0xFF00FF);
    SDL_SetSurfaceAlphaMod(src, 150);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        benchmark::DoNotOptimize(dst->pixels);
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}
BENCHMARK(sdlBlend)->Unit(benchmark::kMillisecond);

// A frame of level 1 of the shipped game, from the repository's root.
void levelFrame(benchmark::State& state) {
    startHeadlessGame();
    loadHeadlessLevel(1, 100, 0);
    World start = world;
    for (auto _ : state) {
        runHeadlessFrame(1u << 0);
        if (world.game.frameCount > 1000 || headlessLevelOver()) world = start;
    }
    stopHeadlessGame();
}
BENCHMARK(levelFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

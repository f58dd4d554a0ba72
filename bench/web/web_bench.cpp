// zyndrax-web-bench: the frames the browser plays, timed the same way in any
// build, so that the WebAssembly one under node and the native one can be
// compared in one run (bench/web/compare). Prints one JSON object:
//   stress_frame_ms  the stress scene's first frame (updates and drawing),
//                    every time from the full pools;
//   level_frame_ms   every frame of level 17 played with its key script;
//   canvas_order_ms  the screen put in the canvas's byte order, as the page
//                    does before each present;
//   frames           how many frames each median is of.
// It reads data/ and tests/replays/ in the working directory.
#include "common/headless_game.h"
#include "common/key_script.h"
#include "common/stress_scene.h"
#include "common/usage.h"
#include "flow/frame.h"
#include "io/files.h"
#include "platform/platform.h"
#include "platform/web/canvas_order.h"
#include "world/world.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

const char* const usage =
    "usage: zyndrax-web-bench\n"
    "Times the stress scene's first frame and every frame of level 17 played with\n"
    "its key script, with the data/ and tests/replays/ folders of the working\n"
    "directory, and prints the medians as one JSON object.\n"
    "  --help  print this help and exit\n";

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int stressRepeats = 300;

double stressFrameMs() {
    fillStressScene();
    static World start;
    start = world;
    std::vector<double> times;
    for (int i = 0; i < stressRepeats; i++) {
        world = start;
        Clock::time_point t = Clock::now();
        runHeadlessFrame(0);
        times.push_back(msSince(t));
    }
    return median(times);
}

constexpr int benchLevel = 17;

double levelFrameMs(int& frames) {
    KeyScript script;
    std::string text, error;
    if (!readFile("tests/replays/level17.keys", text, FileKind::keyScript) ||
        !parseKeyScript(text, script, error))
        return -1;
    loadHeadlessLevel(benchLevel, 100, 0);
    std::vector<double> times;
    while (!headlessLevelOver()) {
        unsigned keys = keysAt(script, world.game.frameCount + 1);
        Clock::time_point t = Clock::now();
        runHeadlessFrame(keys);
        times.push_back(msSince(t));
    }
    frames = static_cast<int>(times.size());
    return median(times);
}

constexpr int screenPixels = 800 * 480;
constexpr int orderRepeats = 300;

// The screen of the stress scene's first frame in the canvas's order.
double canvasOrderMs() {
    static uint32_t to[screenPixels];
    const uint32_t* from = Platform::screen().pixels.data();
    std::vector<double> times;
    for (int i = 0; i < orderRepeats; i++) {
        Clock::time_point t = Clock::now();
        CanvasOrder::convert(from, to, screenPixels);
        times.push_back(msSince(t));
    }
    for (int p = 0; p < screenPixels; p++)
        if (to[p] != CanvasOrder::pixel(from[p])) return -1;
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-web-bench", usage, status)) return status;
    if (argc > 1) {
        std::fprintf(stderr, "zyndrax-web-bench: it takes no arguments, not %s\n", argv[1]);
        return 2;
    }
    startHeadlessGame();
    double stress = stressFrameMs();
    double order = canvasOrderMs();
    int levelFrames = 0;
    double level = levelFrameMs(levelFrames);
    stopHeadlessGame();
    if (order < 0) {
        std::fprintf(stderr, "zyndrax-web-bench: the canvas's order differs from pixel by pixel\n");
        return 2;
    }
    if (level < 0) {
        std::fprintf(stderr, "zyndrax-web-bench: tests/replays/level17.keys cannot be read\n");
        return 2;
    }
    std::printf("{\"stress_frame_ms\":%.4f,\"level_frame_ms\":%.4f,\"canvas_order_ms\":%.4f,"
                "\"frames\":[%d,%d]}\n",
                stress, level, order, stressRepeats, levelFrames);
    return 0;
}

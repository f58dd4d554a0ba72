// Benchmarks: our picture draws against SDL's and memcpy, whole frames of the
// game against the 25 ms frame and against their pixels moved at memcpy speed,
// the stress scene's updates at full pools against half, the autopilot on one
// thread and on all (and plain arithmetic the same way, what the machine's
// threads can give), the level end's grey fade, start-up, a one-frame run
// against one on data without the levels' backgrounds, the shipped replays
// verified against their key scripts played, and costs that must grow only
// with their input (level loading and linting, key scripts). Every case keeps
// the time of each of its iterations; the table after the run and the summary
// give their medians.
#include "audio/sound.h"
#include "autopilot/autopilot.h"
#include "autopilot/workers.h"
#include "common/headless_game.h"
#include "common/key_script.h"
#include "common/stress_scene.h"
#include "common/world_json.h"
#include "flow/frame.h"
#include "flow/ghost.h"
#include "flow/level_outcome.h"
#include "flow/menu_screen.h"
#include "flow/replay_files.h"
#include "gfx/blits.h"
#include "io/files.h"
#include "io/paths.h"
#include "level/level_lint.h"
#include "level/loader.h"
#include "level/replay_format.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/platform.h"
#include "world/pictures.h"
#include "world/world.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, std::vector<double>> samples; // milliseconds per iteration

// Times work alone in each iteration; prepare runs first, untimed.
template <class Prepare, class Work>
void timed(benchmark::State& state, const char* name, Prepare prepare, Work work) {
    std::vector<double>& out = samples[name];
    for (auto _ : state) {
        prepare();
        auto start = Clock::now();
        work();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        out.push_back(seconds * 1000);
    }
}

template <class Work> void timed(benchmark::State& state, const char* name, Work work) {
    timed(
        state, name, [] {}, work);
}

double median(const std::string& name) {
    auto found = samples.find(name);
    if (found == samples.end() || found->second.empty()) return -1;
    std::vector<double> v = found->second;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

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

SDL_Surface* surfaceOf(Image& picture) {
    return SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height,
                                              32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
}

void ourBlend(benchmark::State& state) {
    Image screen = makeImage(800, 480, 0xFF102030), picture = holedPicture();
    timed(state, "blend", [&] {
        drawBlended(screen, picture, 0, 0, 150);
        benchmark::DoNotOptimize(screen.pixels.data());
    });
}

// The same on the x86-64 baseline path, as on a machine without AVX2.
void ourBlendBaseline(benchmark::State& state) {
    Image screen = makeImage(800, 480, 0xFF102030), picture = holedPicture();
    useDrawPath(DrawPath::baseline);
    timed(state, "blend baseline", [&] {
        drawBlended(screen, picture, 0, 0, 150);
        benchmark::DoNotOptimize(screen.pixels.data());
    });
    useDrawPath(bestDrawPath());
}

void sdlBlend(benchmark::State& state) {
    Image picture = holedPicture(), screen = makeImage(800, 480, 0xFF102030);
    SDL_Surface* src = surfaceOf(picture);
    SDL_Surface* dst = surfaceOf(screen);
    SDL_SetColorKey(src, SDL_TRUE, 0xFF00FF);
    SDL_SetSurfaceAlphaMod(src, 150);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    timed(state, "sdl blend", [&] {
        SDL_BlitSurface(src, nullptr, dst, nullptr);
        benchmark::DoNotOptimize(dst->pixels);
    });
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
}

void memcpyFrame(benchmark::State& state) {
    Image screen = makeImage(800, 480, 0xFF102030), picture = holedPicture();
    timed(state, "memcpy", [&] {
        std::memcpy(screen.pixels.data(), picture.pixels.data(), picture.pixels.size() * 4);
        benchmark::DoNotOptimize(screen.pixels.data());
        benchmark::ClobberMemory();
    });
}

// The explosion: the game's one 320 x 320 picture, a disc with keyed corners.
void ourKeyed(benchmark::State& state) {
    Pictures::loadAll();
    Image screen = makeImage(800, 480, 0xFF102030);
    timed(state, "keyed", [&] {
        drawKeyed(screen, picture(Pic::explosion), 240, 80);
        benchmark::DoNotOptimize(screen.pixels.data());
    });
    Pictures::freeAll();
}

void sdlKeyed(benchmark::State& state) {
    Pictures::loadAll();
    Image screen = makeImage(800, 480, 0xFF102030);
    SDL_Surface* src = surfaceOf(Pictures::sprites[Pic::explosion]);
    SDL_Surface* dst = surfaceOf(screen);
    SDL_SetColorKey(src, SDL_TRUE, 0xFF00FF);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_Rect at{240, 80, 320, 320};
    timed(state, "sdl keyed", [&] {
        SDL_BlitSurface(src, nullptr, dst, &at);
        benchmark::DoNotOptimize(dst->pixels);
    });
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    Pictures::freeAll();
}

double secondsOf(const std::function<void()>& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// What a frame's pictures ask of memory, in bytes: every pixel a draw covers is
// read from the picture and from the screen, and written to the screen.
double trafficOf(const DrawnArea& before) {
    const DrawnArea& after = drawnArea();
    return 12.0 * double(after.keyed - before.keyed + after.blended - before.blended);
}

// The floor of a frame: its traffic moved by memcpy between two buffers the
// size of the screen, as the draws move theirs between pictures and the screen
// (a memcpy of n bytes reads n and writes n), the buffers in the caches as the
// memcpy case has them. Every eighth frame of a case is followed by its floor,
// which leaves the caches to the floor's buffers: the frame after it is not kept.
struct Floor {
    Image from = makeImage(800, 480, 0xFF102030), to = makeImage(800, 480);
    int frames = 0;
    bool keepNext = true;

    // Whether the frame just timed is kept; when its floor is due, in seconds per
    // byte of traffic, it is timed too.
    bool after(double traffic, std::vector<double>& secondsPerByte) {
        bool keep = keepNext;
        keepNext = ++frames % 8 != 0;
        if (!keepNext) secondsPerByte.push_back(seconds(traffic) / traffic);
        return keep;
    }

    double seconds(double traffic) {
        const size_t screenBytes = from.pixels.size() * 4, bytes = size_t(traffic / 2);
        std::memcpy(to.pixels.data(), from.pixels.data(), screenBytes);
        return secondsOf([&] {
            for (size_t done = 0; done < bytes; done += screenBytes)
                std::memcpy(to.pixels.data(), from.pixels.data(),
                            std::min(screenBytes, bytes - done));
            benchmark::DoNotOptimize(to.pixels.data());
            benchmark::ClobberMemory();
        });
    }
};

// Seconds per byte of traffic, from each case's floors; each kept frame's traffic.
std::map<std::string, std::vector<double>> floorSpeeds, traffics;

// The first frame of the stress scene, every time from the full pools.
void stressFrame(benchmark::State& state) {
    startHeadlessGame();
    fillStressScene();
    const World start = world;
    Floor floor;
    for (auto _ : state) {
        world = start;
        DrawnArea before = drawnArea();
        double frame = secondsOf([] {
            updateAll(heldGameKeys());
            drawAll();
        });
        state.SetIterationTime(frame);
        double traffic = trafficOf(before);
        if (!floor.after(traffic, floorSpeeds["stress frame"])) continue;
        samples["stress frame"].push_back(frame * 1000);
        traffics["stress frame"].push_back(traffic);
    }
    stopHeadlessGame();
}

// The stress scene's updates alone, from the full pools and in turn from pools
// half as full (each keeps the first half of its records): the updates must
// cost no more than twice as much for twice the entities.
void stressUpdates(benchmark::State& state) {
    startHeadlessGame();
    fillStressScene();
    const World full = world;
    World half = world;
    forEachPool(half, [](const char*, auto& pool) { pool.count /= 2; });
    bool halfTurn = false;
    for (auto _ : state) {
        world = halfTurn ? half : full;
        double update = secondsOf([] { updateAll(heldGameKeys()); });
        state.SetIterationTime(update);
        samples[halfTurn ? "stress update, half" : "stress update, full"].push_back(update * 1000);
        halfTurn = !halfTurn;
    }
    stopHeadlessGame();
}

// A pilot that fires all the time and climbs whenever the ship is in the lower half.
unsigned pilotKeys() {
    constexpr unsigned up = 1u << 0, space = 1u << 4;
    return space | (world.player.y > 228 ? up : 0);
}

std::vector<int> shippedLevels() {
    std::vector<int> levels;
    for (int n = 1; n <= 17; n++)
        if (std::filesystem::exists("data/levels/" + std::to_string(n) + ".dat"))
            levels.push_back(n);
    return levels;
}

// Frames of every shipped level in turn, up to 1000 frames of each. Every frame
// is also played from the same world as level play plays it, recording it for
// its replay, so that the two are timed side by side. (A level's frame has no
// floor: its pictures stay in the caches from frame to frame, where a memcpy of
// its traffic would not.)
void levelFrame(benchmark::State& state) {
    startHeadlessGame();
    std::vector<int> levels = shippedLevels();
    size_t next = 0;
    auto nextLevel = [&] {
        loadHeadlessLevel(levels[next++ % levels.size()], 100, 0);
        ReplayFiles::beginRecording();
    };
    nextLevel();
    for (auto _ : state) {
        if (world.game.frameCount >= 1000 || headlessLevelOver()) nextLevel();
        const World before = world;
        FrameInput input{pilotKeys(), {}, false};
        double plain = secondsOf([&] { runHeadlessFrame(input.held); });
        world = before;
        double recorded = secondsOf([&] {
            Replay::Recorder::input(input);
            runFrame(input);
            Replay::Recorder::afterUpdates();
            drawAll();
        });
        state.SetIterationTime(plain);
        samples["level frame"].push_back(plain * 1000);
        samples["level frame, recorded"].push_back(recorded * 1000);
    }
    stopHeadlessGame();
}

// Level 1 starts with the grace of a fresh start, the others with none, as
// when they follow a level played through (as the shipped levels' tests play them).
int graceOf(int level) {
    return level == 1 ? 0 : 100;
}

// A shipped level's key script (tests/replays) and the replay of it.
struct ShippedRun {
    int level;
    KeyScript script;
    Replay::Record record;
};

// As `zyndrax-run --level N --keys FILE` plays it: recorded for its replay, not drawn.
void playKeys(const ShippedRun& run) {
    loadHeadlessLevel(run.level, graceOf(run.level), 0);
    ReplayFiles::beginRecording();
    size_t passed = 0;
    while (!headlessLevelOver()) {
        FrameInput input{keysAt(run.script, world.game.frameCount + 1, passed), {}, false};
        Replay::Recorder::input(input);
        runFrame(input);
        Replay::Recorder::afterUpdates();
    }
}

// As `zyndrax-run --replay FILE` checks it, and the board verifies a run:
// the level loaded for the replay, every frame played and checked.
bool verify(const Replay::Record& record) {
    if (!ReplayFiles::loadToPlay(record.start).empty()) return false;
    Replay::Playback playback{record};
    for (int frame = 1; !playback.done(); frame++) {
        runFrame(playback.next());
        if (!playback.matches(frame)) return false;
    }
    return Replay::outcomeNow() == record.outcome;
}

std::vector<ShippedRun> shippedRuns() {
    std::vector<ShippedRun> runs;
    for (int level : shippedLevels()) {
        char name[64];
        std::snprintf(name, sizeof name, "tests/replays/level%02d.keys", level);
        std::string text, error;
        ShippedRun run{level, {}, {}};
        if (!readFile(name, text, FileKind::keyScript) || !parseKeyScript(text, run.script, error))
            continue;
        playKeys(run);
        if (Replay::Recorder::take(run.record)) runs.push_back(std::move(run));
    }
    return runs;
}

// Every shipped level's replay verified, one after another on one thread with
// the data loaded once, and in turn each level's key script run as the replay
// was recorded: checking a replay must cost what playing its keys costs.
void replays(benchmark::State& state) {
    startHeadlessGame();
    const std::vector<ShippedRun> runs = shippedRuns();
    for (auto _ : state) {
        double keys = 0, verifying = 0;
        for (const ShippedRun& run : runs) {
            keys += secondsOf([&] { playKeys(run); });
            verifying += secondsOf([&] {
                if (!verify(run.record)) state.SkipWithError("a shipped replay differs");
            });
        }
        state.SetIterationTime(verifying);
        samples["replays, verified"].push_back(verifying * 1000);
        samples["replays, keys"].push_back(keys * 1000);
        samples["replays / keys"].push_back(verifying / keys);
        samples["replays verified a second"].push_back(double(runs.size()) / verifying);
    }
    stopHeadlessGame();
}

// A one-frame headless run as `zyndrax-run --level 1 --frames 1` plays it, from
// nothing loaded: start-up, the level, one frame recorded, the world's JSON.
void oneFrameRun(const std::string& contentFolder) {
    resetHeadlessGame();
    Paths::setContentFolder(contentFolder);
    loadModules();
    Sound::start();
    loadHeadlessLevel(1, 0, 0);
    ReplayFiles::beginRecording();
    FrameInput input{0, {}, false};
    Replay::Recorder::input(input);
    runFrame(input);
    Replay::Recorder::afterUpdates();
    benchmark::DoNotOptimize(worldJson());
    stopHeadlessGame();
}

// That run on the shipped data and in turn on a copy of it without the levels'
// own backgrounds, which such a run never shows.
void startupWithoutBackgrounds(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path copy = fs::temp_directory_path() / ("zyndrax-bench-" + std::to_string(getpid()));
    fs::remove_all(copy);
    fs::copy("data", copy, fs::copy_options::recursive);
    fs::remove_all(copy / "gfx/backgrounds");
    bool copyTurn = false;
    for (auto _ : state) {
        double run = secondsOf([&] { oneFrameRun(copyTurn ? copy.string() : ""); });
        state.SetIterationTime(run);
        samples[copyTurn ? "one-frame run, no backgrounds" : "one-frame run"].push_back(run * 1000);
        copyTurn = !copyTurn;
    }
    resetHeadlessGame();
    fs::remove_all(copy);
}

// The machine's own limit: the same arithmetic on one thread, then once on
// every thread at the same time. A core each would take as long; on a virtual
// machine whose host runs others as well, the threads get less, and what they
// get changes from minute to minute: it is measured just before and just after
// every search on all threads.
void arithmetic() {
    uint64_t x = 1;
    for (int i = 0; i < 200000000; i++) x = x * 6364136223846793005u + 1442695040888963407u;
    benchmark::DoNotOptimize(x);
}

void measureCapacity() {
    samples["arithmetic, 1 thread"].push_back(secondsOf(arithmetic) * 1000);
    Workers workers(Workers::machineThreads());
    samples["arithmetic, all threads"].push_back(
        secondsOf([&] { workers.run(workers.size(), [](int) { arithmetic(); }); }) * 1000);
}

// Times a search, with the machine's capacity beside it when it runs on all threads.
template <class Search>
void timedSearch(benchmark::State& state, const char* name, int jobs, Search search) {
    bool allThreads = jobs > 1;
    timed(
        state, name,
        [&] {
            if (allThreads) measureCapacity();
        },
        search);
    if (allThreads) measureCapacity();
}

// The autopilot's search for level 17 (or the last shipped level before it) on
// one thread, as it searched before it had threads, and on every thread the
// machine runs; the same keys either way.
void autopilot(benchmark::State& state, const char* name, int jobs) {
    std::vector<int> levels = shippedLevels();
    if (levels.empty()) return;
    AutopilotSettings settings;
    settings.level = levels.back();
    settings.graceFrames = 100;
    settings.jobs = jobs;
    startHeadlessGame();
    timedSearch(state, name, jobs, [&] {
        AutopilotResult r = findKeyScript(settings);
        if (!r.found) state.SkipWithError("no key script found");
    });
    stopHeadlessGame();
}

void autopilotOneThread(benchmark::State& state) {
    autopilot(state, "autopilot, 1 thread", 1);
}
void autopilotAllThreads(benchmark::State& state) {
    autopilot(state, "autopilot, all threads", Workers::machineThreads());
}

// The searches for every shipped level one after another, on one thread and on
// every thread: short levels must use the threads too.
void autopilotAllLevels(benchmark::State& state, const char* name, int jobs) {
    startHeadlessGame();
    timedSearch(state, name, jobs, [&] {
        for (int level : shippedLevels()) {
            AutopilotSettings settings;
            settings.level = level;
            settings.graceFrames = graceOf(level);
            settings.jobs = jobs;
            if (!findKeyScript(settings).found) state.SkipWithError("no key script found");
        }
    });
    stopHeadlessGame();
}

void autopilotAllLevelsOneThread(benchmark::State& state) {
    autopilotAllLevels(state, "autopilot, all levels, 1 thread", 1);
}
void autopilotAllLevelsAllThreads(benchmark::State& state) {
    autopilotAllLevels(state, "autopilot, all levels, all threads", Workers::machineThreads());
}

// The grey copy and its 20 fade passes over a frame of level 1; sleeps take no time.
void greyFade(benchmark::State& state) {
    startHeadlessGame();
    MenuScreen::screenCopy = makeImage(Platform::screenWidth, Platform::screenHeight);
    loadHeadlessLevel(1, 100, 0);
    runHeadlessFrame(0);
    const Image frame = Platform::screen();
    timed(
        state, "grey fade",
        [&] {
            Headless::reset();
            Platform::screen() = frame;
        },
        [] {
            makeGreyCopy();
            fadeToGrey();
        });
    freeSprite(MenuScreen::screenCopy);
    stopHeadlessGame();
}

// The ghost of the longest shipped level (17) worked out from its replay, as
// before the level starts (budget: 50 ms), against the same frames played
// plainly, each with its world's checksum where the replay has one.
Replay::Record level17Run() {
    std::string text, error;
    KeyScript script;
    if (!readFile("tests/replays/level17.keys", text, FileKind::keyScript) ||
        !parseKeyScript(text, script, error))
        return {};
    loadHeadlessLevel(17, 100, 0);
    ReplayFiles::beginRecording();
    size_t passed = 0;
    while (!headlessLevelOver()) {
        FrameInput input{keysAt(script, world.game.frameCount + 1, passed), {}, false};
        Replay::Recorder::input(input);
        runFrame(input);
        Replay::Recorder::afterUpdates();
    }
    Replay::Record record;
    Replay::Recorder::take(record);
    return record;
}

void ghost(benchmark::State& state) {
    startHeadlessGame();
    const Replay::Record record = level17Run();
    loadHeadlessLevel(17, 100, 0);
    Ghost::Path path;
    std::string why;
    timed(
        state, "ghost, level 17", [] {},
        [&] {
            if (!Ghost::trace(record, 17, LevelLoader::loadedText(), path, why))
                state.SkipWithError(why.c_str());
        });
    stopHeadlessGame();
}

void ghostFrames(benchmark::State& state) {
    startHeadlessGame();
    const Replay::Record record = level17Run();
    timed(
        state, "ghost's frames, played", [&] { ReplayFiles::loadStart(record.start); },
        [&] {
            Replay::Playback playback{record};
            for (int frame = 1; !playback.done(); frame++) {
                runFrame(playback.next());
                if (frame % Replay::checksumEvery == 0)
                    benchmark::DoNotOptimize(playback.matches(frame));
            }
        });
    stopHeadlessGame();
}

// What start-up loaded, freed again between the timed start-ups.
void unload() {
    freeModules(false);
    Sound::stop();
    freeSprite(MenuScreen::screenCopy);
}

// From nothing loaded to the first pass of the main menu, on the headless backend.
void startup(benchmark::State& state) {
    bool loaded = false;
    timed(
        state, "startup",
        [&] {
            if (loaded) unload();
            Headless::reset();
            Silent::reset();
            Headless::requestCloseAt(0.001); // the menu leaves after its first pass
        },
        [&] {
            startUp();
            Sound::playSong(1);
            MenuScreen::run(MenuScreen::mainMenu, true);
            loaded = true;
        });
    if (loaded) unload();
}

// The keys of every frame of a 100000-frame run, from a script of one line
// per frame against one of a single line: the runner's cost per frame must not
// grow with the script.
KeyScript scriptOf(int lines) {
    std::string text;
    for (int frame = 1; frame <= lines; frame++)
        text += std::to_string(frame) + (lines == 1 ? "-100000" : "") +
                (frame % 2 ? " up\n" : " right\n");
    KeyScript script;
    std::string error;
    parseKeyScript(text, script, error);
    return script;
}

void keysOfARun(benchmark::State& state, const char* name, int lines) {
    const KeyScript script = scriptOf(lines);
    timed(state, name, [&] {
        unsigned all = 0;
        size_t passed = 0;
        for (int frame = 1; frame <= 100000; frame++) all |= keysAt(script, frame, passed);
        benchmark::DoNotOptimize(all);
    });
}

void keysManyLines(benchmark::State& state) {
    keysOfARun(state, "keys, 100000 lines", 100000);
}
void keysOneLine(benchmark::State& state) {
    keysOfARun(state, "keys, 1 line", 1);
}

// A level of 1 MB whose first line's long third field (256 KB) every later
// line carries, against 1 MB of shipped level lines: loading and linting must
// cost the same per byte, whatever the lines carry.
std::string carriedFieldLevel() {
    std::string text = "BONUS: 1: " + std::string(256 << 10, 'g') + "\n";
    while (text.size() < (1u << 20)) text += "BONUS: 1\n";
    return text;
}

std::string shippedLines() {
    std::string level, text;
    readFile("data/levels/17.dat", level, FileKind::level);
    while (!level.empty() && text.size() < (1u << 20)) text += level;
    return text;
}

template <class Work>
void onLevelText(benchmark::State& state, const char* name, std::string (*make)(), Work work) {
    startHeadlessGame();
    const std::string text = make();
    timed(state, name, [&] { work(text); });
    stopHeadlessGame();
}

void loadCarried(benchmark::State& state) {
    onLevelText(state, "load, carried field", carriedFieldLevel, LevelLoader::loadText);
}
void loadShipped(benchmark::State& state) {
    onLevelText(state, "load, shipped lines", shippedLines, LevelLoader::loadText);
}
void lintCarried(benchmark::State& state) {
    onLevelText(state, "lint, carried field", carriedFieldLevel,
                [](const std::string& text) { benchmark::DoNotOptimize(lintLevelText(text)); });
}
void lintShipped(benchmark::State& state) {
    onLevelText(state, "lint, shipped lines", shippedLines,
                [](const std::string& text) { benchmark::DoNotOptimize(lintLevelText(text)); });
}

BENCHMARK(ourBlend)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ourBlendBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sdlBlend)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(memcpyFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ourKeyed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(sdlKeyed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(stressFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(stressUpdates)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(levelFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(autopilotOneThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(autopilotAllThreads)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(autopilotAllLevelsOneThread)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(autopilotAllLevelsAllThreads)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(greyFade)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ghost)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ghostFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(startup)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(startupWithoutBackgrounds)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(replays)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(loadCarried)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(loadShipped)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(lintCarried)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(lintShipped)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(keysManyLines)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(keysOneLine)->UseManualTime()->Unit(benchmark::kMillisecond);

double ratio(const char* ours, const char* theirs) {
    double a = median(ours), b = median(theirs);
    return a < 0 || b <= 0 ? -1 : a / b;
}

// Each kept frame of a case against its floor: its traffic at the case's median
// floor speed.
void addFloors(const std::string& name) {
    const std::vector<double>& frames = samples[name];
    const std::vector<double>& traffic = traffics[name];
    std::vector<double>& speeds = floorSpeeds[name];
    if (speeds.empty() || frames.size() != traffic.size()) return;
    std::nth_element(speeds.begin(), speeds.begin() + speeds.size() / 2, speeds.end());
    double secondsPerByte = speeds[speeds.size() / 2];
    for (size_t i = 0; i < frames.size(); i++) {
        double floor = traffic[i] * secondsPerByte * 1000;
        samples[name + ", floor"].push_back(floor);
        samples[name + ", traffic"].push_back(traffic[i] / 1e6);
        samples[name + " / floor"].push_back(frames[i] / floor);
    }
}

void row(const char* what, const char* ours, const char* reference, double referenceMs,
         const char* target) {
    double a = median(ours);
    if (a < 0) return;
    double b = reference ? median(reference) : referenceMs;
    std::printf("%-34s %10.4f ms %-12s %10.4f ms %8.4f   %s\n", what, a,
                reference ? reference : "budget", b, a / b, target);
}

void printSideBySide() {
    std::printf("\n%-34s %13s %-12s %13s %8s   %s\n", "case (medians)", "ours", "against",
                "its time", "ratio", "target");
    row("blend 800 x 480, opacity 150", "blend", "sdl blend", 0, "ratio <= 0.05");
    row("", "blend", "memcpy", 0, "ratio <= 4");
    row("  the same, baseline path only", "blend baseline", "sdl blend", 0, "(no AVX2)");
    row("colour key 320 x 320", "keyed", "sdl keyed", 0, "ratio <= 1");
    row("stress frame (update + draw)", "stress frame", nullptr, 25, "<= 2.5 ms");
    row("  against its pixels at memcpy speed", "stress frame", "stress frame, floor", 0,
        "ratio <= 2.5");
    row("  its updates, full pools against half", "stress update, full", "stress update, half", 0,
        "ratio <= 2.2");
    row("shipped level frame", "level frame", nullptr, 25, "<= 0.5 ms");
    row("  the same, recorded for its replay", "level frame, recorded", "level frame", 0,
        "ratio <= 1.02");
    row("grey copy and fade, no sleeps", "grey fade", nullptr, 100, "< 100 ms");
    row("start-up to the first menu pass", "startup", nullptr, 100, "< 100 ms");
    row("one-frame run, against no backgrounds", "one-frame run", "one-frame run, no backgrounds",
        0, "ratio <= 1.1");
    row("shipped replays verified, against keys", "replays, verified", "replays, keys", 0,
        "ratio <= 1.1");
    row("ghost of level 17 worked out", "ghost, level 17", nullptr, 50, "< 50 ms");
    row("  against its frames played", "ghost, level 17", "ghost's frames, played", 0,
        "ratio <= 1.2");
    row("load 1 MB, a 256 KB field carried", "load, carried field", "load, shipped lines", 0,
        "ratio <= 2");
    row("lint 1 MB, a 256 KB field carried", "lint, carried field", "lint, shipped lines", 0,
        "ratio <= 4 (a finding a line)");
    row("keys of 100000 frames, script lines", "keys, 100000 lines", "keys, 1 line", 0,
        "ratio <= 2");
    row("autopilot, level 17, all threads", "autopilot, all threads", "autopilot, 1 thread", 0,
        "ratio <= 1/8");
    row("autopilot, all levels, all threads", "autopilot, all levels, all threads",
        "autopilot, all levels, 1 thread", 0, "");
}

void printSummary() {
    std::printf("\nsummary\n");
    auto line = [](const char* name, double value) {
        if (value >= 0) std::printf("%s: %.4f\n", name, value);
    };
    line("blend_vs_sdl", ratio("blend", "sdl blend"));
    line("blend_vs_memcpy", ratio("blend", "memcpy"));
    line("colorkey_vs_sdl", ratio("keyed", "sdl keyed"));
    line("stress_frame_ms", median("stress frame"));
    line("stress_floor_ms", median("stress frame, floor"));
    line("stress_traffic_mb", median("stress frame, traffic"));
    line("stress_vs_floor", median("stress frame / floor"));
    line("stress_update_ms", median("stress update, full"));
    line("stress_update_full_vs_half", ratio("stress update, full", "stress update, half"));
    line("level_frame_ms", median("level frame"));
    line("level_recorded_vs_plain", ratio("level frame, recorded", "level frame"));
    line("grey_fade_ms", median("grey fade"));
    line("startup_ms", median("startup"));
    line("startup_vs_no_backgrounds", ratio("one-frame run", "one-frame run, no backgrounds"));
    line("replay_vs_keys", median("replays / keys"));
    line("verify_runs_per_core_s", median("replays verified a second"));
    line("ghost_level17_ms", median("ghost, level 17"));
    line("ghost_vs_its_frames", ratio("ghost, level 17", "ghost's frames, played"));
    line("load_carried_vs_shipped", ratio("load, carried field", "load, shipped lines"));
    line("lint_carried_vs_shipped", ratio("lint, carried field", "lint, shipped lines"));
    line("keys_100000_lines_vs_1", ratio("keys, 100000 lines", "keys, 1 line"));
    line("autopilot_1_thread_s", median("autopilot, 1 thread") / 1000);
    line("autopilot_all_threads_s", median("autopilot, all threads") / 1000);
    line("autopilot_speedup", ratio("autopilot, 1 thread", "autopilot, all threads"));
    line("autopilot_threads", Workers::machineThreads());
    // What the threads got: as many cores' work as this, and the share of it the
    // autopilot used.
    double spread = ratio("arithmetic, all threads", "arithmetic, 1 thread");
    double capacity = spread > 0 ? Workers::machineThreads() / spread : -1;
    auto ofCapacity = [&](double speedup) {
        return speedup > 0 && capacity > 0 ? speedup / capacity : -1;
    };
    double speedup = ratio("autopilot, 1 thread", "autopilot, all threads");
    double allLevels =
        ratio("autopilot, all levels, 1 thread", "autopilot, all levels, all threads");
    line("machine_thread_capacity", capacity);
    line("autopilot_speedup_vs_capacity", ofCapacity(speedup));
    line("autopilot_all_levels_speedup", allLevels);
    line("autopilot_all_levels_speedup_vs_capacity", ofCapacity(allLevels));
}

} // namespace

// Runs from the repository's root, where data/ is.
int main(int argc, char** argv) {
    std::filesystem::current_path(ZYNDRAX_SOURCE_DIR);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    addFloors("stress frame");
    printSideBySide();
    printSummary();
    return 0;
}

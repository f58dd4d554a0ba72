// zyndrax-run: plays one level headless with a key script, or a replay, and
// prints the world at the end as one JSON object.
#include "common/headless_game.h"
#include "common/key_script.h"
#include "common/stress_scene.h"
#include "common/usage.h"
#include "common/world_json.h"
#include "flow/frame.h"
#include "flow/play_keys.h"
#include "flow/race.h"
#include "flow/replay_files.h"
#include "flow/settings.h"
#include "flow/status_readout.h"
#include "gfx/png.h"
#include "io/files.h"
#include "io/paths.h"
#include "io/quote.h"
#include "level/level_lines.h"
#include "level/loader.h"
#include "level/replay_format.h"
#include "platform/platform.h"
#include "world/presentation.h"
#include "world/world.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const usage =
    "usage: zyndrax-run --level N [--keys FILE] [--frames N] [--grace N]\n"
    "                   [--rng-skip K] [--assist NAME]... [--one-switch N]\n"
    "                   [--speed PERCENT] [--record FILE] [--snapshot F:PATH]...\n"
    "                   [--draw] [--presentation [--ghost FILE]]\n"
    "       zyndrax-run --replay FILE [--snapshot F:PATH]... [--draw]\n"
    "                   [--presentation [--ghost FILE]]\n"
    "       zyndrax-run --stress [--keys FILE] [--frames N] [--snapshot F:PATH]...\n"
    "                   [--draw]\n"
    "Plays a level of Zyndrax without a window, with the data/ folder of the working\n"
    "directory, and prints the world at the end as one JSON object.\n"
    "  --help             print this help and exit\n"
    "  --level N          play level N, data/levels/N.dat\n"
    "  --keys FILE        hold the keys of this key script (none by default)\n"
    "  --frames N         stop after N frames at the most\n"
    "  --grace N          set the ship's grace counter first (0: the first 100 frames\n"
    "                     cannot hurt the ship; 100: no grace)\n"
    "  --rng-skip K       draw K numbers from the game's random source first\n"
    "  --assist NAME      play with an assist: fuel (it never runs out) or shield\n"
    "                     (hits cost no health); a replay plays with its own\n"
    "  --one-switch N     one-switch play: the key script's up is the switch, the\n"
    "                     only key it may hold, and the ship fires every N frames\n"
    "  --speed PERCENT    the game speed the replay records (50 to 100 in tens); the\n"
    "                     world of every frame is the same at any speed\n"
    "  --snapshot F:PATH  write the screen after frame F as a PNG picture to PATH\n"
    "  --draw             draw every frame, as the game does\n"
    "  --record FILE      write the run as a replay to FILE\n"
    "  --replay FILE      play the replay FILE, checking it frame by frame\n"
    "  --stress           play the stress scene, every pool full, instead of a level\n"
    "  --presentation     draw what the game adds to the frame into the snapshots:\n"
    "                     the readout, the level's background, the ghost, the splits\n"
    "  --ghost FILE       race the run of this replay as the ghost (with\n"
    "                     --presentation)\n";

struct Snapshot {
    int frame;
    std::string path;
};

struct Options {
    int level = 0;
    int frames = 100000;
    int grace = 0;
    int randomSkip = 0;
    unsigned assists = 0;  // Assist bits
    int oneSwitchFire = 0; // one-switch play's frames between shots; 0 for none
    int speedPercent = 100;
    std::string keysFile, replayFile, recordFile, ghostFile;
    std::vector<Snapshot> snapshots;
    bool drawEveryFrame = false;
    bool stress = false; // the stress scene instead of a level
    bool presentation = false;
};

// How long the stress scene plays unless told.
constexpr int stressFrames = 400;

// A replay that cannot be played back exactly in this game.
constexpr int differs = 3;

int fail(const std::string& message, int status = 2) {
    std::fprintf(stderr, "zyndrax-run: %s\n", message.c_str());
    return status;
}

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc{} && r.ptr == end && !text.empty();
}

bool parseSnapshot(const std::string& text, Snapshot& s) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) return false;
    s.path = text.substr(colon + 1);
    return parseInt(text.substr(0, colon), s.frame) && s.frame >= 1;
}

// A snapshot may only go where a regular file is, or nothing yet.
bool checkSnapshot(const Snapshot& s, std::string& error) {
    std::string why;
    if (canReplaceFile(s.path, why)) return true;
    error = "cannot write " + s.path + ": " + why;
    return false;
}

bool parseAssist(const std::string& name, unsigned& assists) {
    for (const AssistName& a : assistNames)
        if (name == a.name) return assists |= a.bit, true;
    return false;
}

bool parseOption(const std::string& name, const std::string& value, Options& o) {
    if (name == "--level") return parseInt(value, o.level);
    if (name == "--frames") return parseInt(value, o.frames) && o.frames >= 0;
    if (name == "--grace") return parseInt(value, o.grace) && o.grace >= 0;
    if (name == "--rng-skip") return parseInt(value, o.randomSkip) && o.randomSkip >= 0;
    if (name == "--keys") return o.keysFile = value, true;
    if (name == "--replay") return o.replayFile = value, true;
    if (name == "--record") return o.recordFile = value, true;
    if (name == "--ghost") return o.ghostFile = value, true;
    if (name == "--snapshot") return parseSnapshot(value, o.snapshots.emplace_back());
    if (name == "--assist") return parseAssist(value, o.assists);
    if (name == "--one-switch") return Settings::readValueOf("auto_fire", value, o.oneSwitchFire);
    if (name == "--speed") return Settings::readValueOf("game_speed", value, o.speedPercent);
    return false;
}

// A replay says where it starts and what is held, the stress scene starts from
// itself; any other run needs its level, and its replay may only go where a
// regular file is, or nothing yet.
bool checkCombination(const std::set<std::string>& given, const Options& o, std::string& error) {
    if (!o.ghostFile.empty() && !o.presentation) {
        error = "--ghost goes with --presentation, which draws it";
        return false;
    }
    if (o.stress) {
        for (const char* name : {"--level", "--grace", "--rng-skip", "--assist", "--one-switch",
                                 "--speed", "--record", "--replay", "--ghost"})
            if (given.count(name)) error = std::string(name) + " does not go with --stress";
        return error.empty();
    }
    if (!o.replayFile.empty()) {
        for (const char* name : {"--level", "--keys", "--frames", "--grace", "--rng-skip",
                                 "--assist", "--one-switch", "--speed", "--record"})
            if (given.count(name)) error = std::string(name) + " does not go with --replay";
        return error.empty();
    }
    std::string why;
    if (!given.count("--level"))
        error = "--level N is required";
    else if (!o.recordFile.empty() && !canReplaceFile(o.recordFile, why))
        error = "cannot write " + o.recordFile + ": " + why;
    return error.empty();
}

// Node gives a program its arguments and the files' names as text: a name
// whose bytes are no UTF-8 reaches the runner with U+FFFD in their place,
// and names no file. The native runner is given the bytes themselves.
bool nameReachesFiles(std::string_view name) {
#if defined(__EMSCRIPTEN__)
    return name.find("\xEF\xBF\xBD") == std::string_view::npos;
#else
    (void)name;
    return true;
#endif
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    std::set<std::string> given;
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        if (name == "--draw" || name == "--stress" || name == "--presentation") {
            (name == "--draw"     ? o.drawEveryFrame
             : name == "--stress" ? o.stress
                                  : o.presentation) = true;
            if (o.stress && !given.count("--frames")) o.frames = stressFrames;
            continue;
        }
        if (Usage::isHelp(name)) {
            error = name + " takes nothing else";
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + name;
            return false;
        }
        std::string value = argv[++i];
        bool file =
            name == "--keys" || name == "--replay" || name == "--record" || name == "--ghost";
        if (file && value.empty()) {
            error = name + " needs a file";
            return false;
        }
        if (file && !nameReachesFiles(value)) {
            error = name + " " + printable(value) +
                    ": node hands the runner only names in UTF-8; rename the file";
            return false;
        }
        // Every option but --snapshot and --assist is given once: a second one
        // would silently win.
        bool many = name == "--snapshot" || name == "--assist";
        if (!given.insert(name).second && !many) {
            error = name + " is given twice";
            return false;
        }
        if (!parseOption(name, value, o)) {
            error = "bad argument: " + name + " " + value;
            return false;
        }
        if (name == "--snapshot" && !checkSnapshot(o.snapshots.back(), error)) return false;
    }
    return checkCombination(given, o, error);
}

// A one-switch key script holds the switch alone.
bool switchAlone(const KeyScript& script, const std::string& file, std::string& error) {
    for (const KeySpan& span : script.spans)
        if (span.keys & ~upBit) {
            std::string frames = span.from == span.to
                                     ? "frame " + std::to_string(span.from) + " holds"
                                     : "frames " + std::to_string(span.from) + " to " +
                                           std::to_string(span.to) + " hold";
            error = file + ": " + frames + " more than up, the switch of --one-switch";
            return false;
        }
    return true;
}

bool loadScript(const std::string& file, KeyScript& script, std::string& error) {
    if (file.empty()) return true;
    std::string text, why;
    if (!readFile(file, text, FileKind::keyScript, why)) {
        error = "cannot read the key script " + file + ": " +
                (why.empty() ? "there is no such file" : why);
        return false;
    }
    if (parseKeyScript(text, script, error)) return true;
    error = file + ": " + error;
    return false;
}

// False when a snapshot of this frame could not be written.
bool takeSnapshots(const Options& o, int frame) {
    bool ok = true;
    for (const Snapshot& s : o.snapshots) {
        std::string why;
        if (s.frame != frame || writePng(s.path, Platform::screen(), why)) continue;
        std::fprintf(stderr, "zyndrax-run: cannot write %s: %s\n", s.path.c_str(), why.c_str());
        ok = false;
    }
    return ok;
}

// False, with a line each, when the run ended before a snapshot's frame.
bool allSnapshotsReached(const Options& o) {
    bool ok = true;
    for (const Snapshot& s : o.snapshots) {
        if (s.frame <= world.game.frameCount) continue;
        std::fprintf(stderr,
                     "zyndrax-run: the run ended after frame %d: no snapshot of frame %d in %s\n",
                     world.game.frameCount, s.frame, s.path.c_str());
        ok = false;
    }
    return ok;
}

// Drawing is most of a frame's time and changes nothing in the world, so the
// runner draws only the frames up to the last snapshot: a snapshot shows the
// screen as every frame before it left it, as in the game.
struct Drawing {
    const Options& options;
    int lastFrame = 0;
    bool ok = true;

    explicit Drawing(const Options& o) : options(o) {
        for (const Snapshot& s : o.snapshots) lastFrame = std::max(lastFrame, s.frame);
    }
    void frame(int n) {
        Race::afterFrame();
        if (!options.drawEveryFrame && n > lastFrame) return;
        followMusicCue();
        if (options.presentation)
            StatusReadout::drawPlayFrame();
        else
            drawAll();
        ok = takeSnapshots(options, n) && ok;
    }
};

int printWorld(bool ok) {
    std::string json = worldJson();
    std::fwrite(json.data(), 1, json.size(), stdout);
    stopHeadlessGame();
    return ok ? 0 : 1;
}

bool writeRecord(const std::string& path) {
    Replay::Record record;
    std::string why;
    if (!Replay::Recorder::take(record)) why = "the run is too long for a replay";
    if (why.empty() && replaceFile(path, Replay::encode(record), why)) return true;
    std::fprintf(stderr, "zyndrax-run: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
}

// The ghost's run on the level loaded: false, with a line, for one that cannot race it.
bool raceGhost(const Options& o, int level) {
    Ghost::Path path;
    Replay::Record record;
    std::string why;
    bool ok =
        o.ghostFile.empty() || (ReplayFiles::load(o.ghostFile, record, why) &&
                                Ghost::trace(record, level, LevelLoader::loadedText(), path, why));
    if (!ok) fail("--ghost " + printable(o.ghostFile) + ": " + why);
    Race::start(std::move(path), nullptr);
    return ok;
}

int run(const Options& options, const KeyScript& script) {
    if (options.stress)
        fillStressScene();
    else
        loadHeadlessLevel(options.level, options.grace, options.randomSkip, options.assists);
    if (!raceGhost(options, options.level)) return 2;
    ReplayFiles::beginRecording(options.speedPercent);
    Drawing drawing(options);
    size_t passed = 0;
    // The stress scene plays its frames whatever happens in them: a portal in
    // it ends the level within a few frames.
    while (world.game.frameCount < options.frames && (options.stress || !headlessLevelOver())) {
        int next = world.game.frameCount + 1;
        unsigned held = keysAt(script, next, passed);
        if (options.oneSwitchFire)
            held = PlayKeys::oneSwitchKeys(held, next, options.oneSwitchFire);
        FrameInput input{held, {}, false};
        Replay::Recorder::input(input);
        runFrame(input);
        Replay::Recorder::afterUpdates();
        drawing.frame(world.game.frameCount);
    }
    bool ok = allSnapshotsReached(options) && drawing.ok;
    if (!options.recordFile.empty()) ok = writeRecord(options.recordFile) && ok;
    return printWorld(ok);
}

// A level that is not there would play as an empty level: the runner says so
// instead, and where it looked.
bool contentThere(const Options& o, std::string& error) {
    std::error_code failure;
    std::string levels = Paths::content("data/levels");
    if (!std::filesystem::is_directory(levels, failure)) {
        error = "there is no " + levels + " folder in " +
                std::filesystem::current_path(failure).string() +
                ": run it where the game's data/ is";
        return false;
    }
    if (!o.replayFile.empty() || fileReadable(levelFileName(o.level), FileKind::level)) return true;
    error = "level " + std::to_string(o.level) + ": there is no " + levelFileName(o.level);
    return false;
}

// Every frame's world is checked against the replay's checksums as it is played.
int replay(const Options& options) {
    Replay::Record record;
    std::string error;
    const std::string& file = options.replayFile;
    if (!ReplayFiles::load(file, record, error)) return fail(file + ": " + error);
    std::string difference = ReplayFiles::loadToPlay(record.start);
    if (!difference.empty()) return fail(file + ": " + difference, differs);
    if (!raceGhost(options, record.start.level)) return 2;
    Replay::Playback playback{record};
    Drawing drawing(options);
    for (int frame = 1; !playback.done(); frame++) {
        runFrame(playback.next());
        drawing.frame(frame);
        bool last = playback.done();
        if (!playback.matches(frame) || (last && Replay::outcomeNow() != record.outcome))
            return fail("replay differs from this game at frame " + std::to_string(frame), differs);
    }
    return printWorld(allSnapshotsReached(options) && drawing.ok);
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-run", usage, status)) return status;
    Options options;
    KeyScript script;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    if (!loadScript(options.keysFile, script, error)) return fail(error);
    if (options.oneSwitchFire && !switchAlone(script, options.keysFile, error)) return fail(error);
    if (!options.stress && !contentThere(options, error)) return fail(error);
    startHeadlessGame();
    Presentation::on = options.presentation;
    return options.replayFile.empty() ? run(options, script) : replay(options);
}

// zyndrax-run: plays one level headless with a key script and prints the world
// at the end as one JSON object.
//   zyndrax-run --level N [--keys FILE] [--frames N] [--grace N] [--rng-skip K]
//               [--snapshot F:PATH]...
#include "common/headless_game.h"
#include "common/key_script.h"
#include "common/world_json.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/png.h"
#include "world/world.h"

#include <charconv>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct Snapshot {
    int frame;
    std::string path;
};

struct Options {
    int level = 0;
    int frames = 100000;
    int grace = 0;
    int randomSkip = 0;
    std::string keysFile;
    std::vector<Snapshot> snapshots;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "zyndrax-run: %s\n", message.c_str());
    return 2;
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

bool parseOption(const std::string& name, const std::string& value, Options& o) {
    if (name == "--level") return parseInt(value, o.level);
    if (name == "--frames") return parseInt(value, o.frames) && o.frames >= 0;
    if (name == "--grace") return parseInt(value, o.grace) && o.grace >= 0;
    if (name == "--rng-skip") return parseInt(value, o.randomSkip) && o.randomSkip >= 0;
    if (name == "--keys") return o.keysFile = value, true;
    if (name == "--snapshot") return parseSnapshot(value, o.snapshots.emplace_back());
    return false;
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    std::set<std::string> given;
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + name;
            return false;
        }
        std::string value = argv[++i];
        // Every option but --snapshot is given once: a second one would silently win.
        if (name != "--snapshot" && !given.insert(name).second) {
            error = name + " is given twice";
            return false;
        }
        if (!parseOption(name, value, o)) {
            error = "bad argument: " + name + " " + value;
            return false;
        }
        if (name == "--snapshot" && !checkSnapshot(o.snapshots.back(), error)) return false;
    }
    if (!given.count("--level")) error = "--level N is required";
    return given.count("--level") > 0;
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

} // namespace

int main(int argc, char** argv) {
    Options options;
    KeyScript script;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    if (!loadScript(options.keysFile, script, error)) return fail(error);
    startHeadlessGame();
    loadHeadlessLevel(options.level, options.grace, options.randomSkip);
    bool written = true;
    size_t passed = 0;
    while (world.game.frameCount < options.frames && !headlessLevelOver()) {
        runHeadlessFrame(keysAt(script, world.game.frameCount + 1, passed));
        written = takeSnapshots(options, world.game.frameCount) && written;
    }
    written = allSnapshotsReached(options) && written;
    std::string json = worldJson();
    std::fwrite(json.data(), 1, json.size(), stdout);
    stopHeadlessGame();
    return written ? 0 : 1;
}

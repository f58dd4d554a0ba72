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
#include <string>
#include <vector>

namespace {

struct Snapshot {
    int frame;
    std::string path;
};

struct Options {
    int level = 0;
    bool levelGiven = false;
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
    return parseInt(text.substr(0, colon), s.frame);
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        if (i + 1 >= argc) {
            error = "missing value after " + name;
            return false;
        }
        std::string value = argv[++i];
        bool ok = true;
        if (name == "--level")
            ok = parseInt(value, o.level), o.levelGiven = true;
        else if (name == "--frames")
            ok = parseInt(value, o.frames) && o.frames >= 0;
        else if (name == "--grace")
            ok = parseInt(value, o.grace);
        else if (name == "--rng-skip")
            ok = parseInt(value, o.randomSkip) && o.randomSkip >= 0;
        else if (name == "--keys")
            o.keysFile = value;
        else if (name == "--snapshot")
            ok = parseSnapshot(value, o.snapshots.emplace_back());
        else
            ok = false;
        if (!ok) {
            error = "bad argument: " + name + " " + value;
            return false;
        }
    }
    if (!o.levelGiven) error = "--level N is required";
    return o.levelGiven;
}

bool loadScript(const std::string& file, KeyScript& script, std::string& error) {
    if (file.empty()) return true;
    std::string text;
    if (!readFile(file, text)) {
        error = "cannot read the key script " + file;
        return false;
    }
    if (parseKeyScript(text, script, error)) return true;
    error = file + ": " + error;
    return false;
}

void takeSnapshots(const Options& o, int frame) {
    for (const Snapshot& s : o.snapshots)
        if (s.frame == frame && !writePng(s.path, Platform::screen()))
            std::fprintf(stderr, "zyndrax-run: cannot write %s\n", s.path.c_str());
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
    while (world.game.frameCount < options.frames && !headlessLevelOver()) {
        runHeadlessFrame(keysAt(script, world.game.frameCount + 1));
        takeSnapshots(options, world.game.frameCount);
    }
    std::string json = worldJson();
    std::fwrite(json.data(), 1, json.size(), stdout);
    stopHeadlessGame();
    return 0;
}

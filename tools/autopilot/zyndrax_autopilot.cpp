// zyndrax-autopilot: finds a key script that completes a level. The search
// plays on N threads and finds the same script with any number of them.
#include "autopilot/autopilot.h"
#include "common/headless_game.h"
#include "common/key_script.h"
#include "common/usage.h"
#include "flow/settings.h"
#include "io/files.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>

namespace {

const char* const usage =
    "usage: zyndrax-autopilot --level N [--grace G] [--rng-skip K] --out FILE\n"
    "                         [--budget FRAMES] [--beam WIDTH] [--span FRAMES]\n"
    "                         [--jobs N] [--one-switch N] [--assist NAME]...\n"
    "Searches for a key script that completes level N of Zyndrax, with the data/\n"
    "folder of the working directory; zyndrax-run plays it the same with the same\n"
    "--level, --grace and --rng-skip. Exit status 0 when one was found, 1 when none\n"
    "was found within the budget, 2 for a bad argument or a file not written.\n"
    "  --help            print this help and exit\n"
    "  --level N         the level, data/levels/N.dat\n"
    "  --out FILE        where the key script is written\n"
    "  --grace G         the ship's grace counter first, as for zyndrax-run\n"
    "  --rng-skip K      the numbers drawn from the random source first, as for\n"
    "                    zyndrax-run\n"
    "  --budget FRAMES   give up after simulating this many frames in all\n"
    "  --beam WIDTH      the states kept from one span to the next\n"
    "  --span FRAMES     the frames played with one choice of keys\n"
    "  --jobs N          the threads that search (by default as many as the machine\n"
    "                    runs at once)\n"
    "  --one-switch N    search one-switch play: the switch (up) held for a whole\n"
    "                    span or not at all, fire on its own every N frames (4 to\n"
    "                    40, a multiple of 4); the script holds the switch alone,\n"
    "                    for zyndrax-run's --one-switch N\n"
    "  --assist NAME     play with an assist, fuel or shield, as for zyndrax-run\n";

struct Options {
    AutopilotSettings settings;
    bool levelGiven = false;
    std::string out;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "zyndrax-autopilot: %s\n", message.c_str());
    return 2;
}

// The whole text must be one number: from_chars stops at the x of "12x", which leaves r.ptr short
// of end, and a number too large for Int sets r.ec. A number below least is refused only after it
// has been stored, so callers must drop the options on false.
template <class Int> bool parseNumber(const std::string& text, Int& value, Int least) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc{} && r.ptr == end && !text.empty() && value >= least;
}

// False stands for an unknown name as well as for a bad value; parseOptions reports both as a bad
// argument.
bool parseOption(const std::string& name, const std::string& value, Options& o) {
    AutopilotSettings& s = o.settings;
    if (name == "--level") return o.levelGiven = parseNumber(value, s.level, INT_MIN);
    if (name == "--grace") return parseNumber(value, s.graceFrames, INT_MIN);
    if (name == "--rng-skip") return parseNumber(value, s.randomSkip, 0);
    // The LL matters: Int is deduced from both value and least, so the two must have the same
    // type.
    if (name == "--budget") return parseNumber(value, s.budgetFrames, 1LL);
    if (name == "--beam") return parseNumber(value, s.beamWidth, 1);
    if (name == "--span") return parseNumber(value, s.spanFrames, 1);
    if (name == "--jobs") return parseNumber(value, s.jobs, 1);
    // Stores first, then tests what was stored, so an empty file name is refused.
    if (name == "--out") return !(o.out = value).empty();
    if (name == "--one-switch") return Settings::readValueOf("auto_fire", value, s.oneSwitchFire);
    // Repeated --assist options add up, each setting its own bit. The comma makes the return value
    // true whatever the bits are; a name not in the list falls through to false.
    if (name == "--assist") {
        for (const AssistName& a : assistNames)
            if (value == a.name) return s.assists |= a.bit, true;
    }
    return false;
}

// Options come in pairs of name and value, hence the step of two. error must be empty on entry,
// since the result is read from it at the end.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; i += 2) {
        std::string name = argv[i];
        // Tested before the missing value, so a help option at the end of the line gets this
        // message and not a request for a value.
        if (Usage::isHelp(name)) {
            error = name + " takes nothing else";
            return false;
        }
        if (i + 1 >= argc) {
            error = "missing value after " + name;
            return false;
        }
        if (!parseOption(name, argv[i + 1], o)) {
            error = "bad argument: " + name + " " + argv[i + 1];
            return false;
        }
    }
    if (!o.levelGiven || o.out.empty()) error = "--level N and --out FILE are required";
    return error.empty();
}

// More threads than the machine runs at once only wait on each other; far more
// could not even be started.
void boundJobs(AutopilotSettings& s) {
    // hardware_concurrency may return 0 when the count is unknown, which is taken as 1. A machine
    // that runs 8 threads at once gets a limit of 32; a larger --jobs is lowered with a message,
    // not refused.
    int most = static_cast<int>(std::max(1u, std::thread::hardware_concurrency())) * 4;
    if (s.jobs <= most) return;
    std::fprintf(stderr, "zyndrax-autopilot: --jobs %d is more than this machine runs: %d search\n",
                 s.jobs, most);
    s.jobs = most;
}

} // namespace

// Exit status 0 means a script was found and written, 1 that the budget ran out, and 2 covers the
// rest: bad arguments, a file that cannot be written and a replay that differed.
int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-autopilot", usage, status)) return status;
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    // Known before the search, which may take minutes: whether its result can be kept.
    if (std::string why; !canReplaceFile(options.out, why))
        return fail("cannot write " + options.out + ": " + why);
    // Has to come before the search, which reads the thread count from these same settings through
    // s.
    boundJobs(options.settings);
    const AutopilotSettings& s = options.settings;
    startHeadlessGame();
    // The search runs between starting and stopping the headless game. Its result is held by
    // value, so the reports below can use it after the stop.
    AutopilotResult r = findKeyScript(s);
    stopHeadlessGame();
    // Checked ahead of found, so keys that did not replay the same way are never written, whatever
    // found says.
    if (r.replayDiffered)
        return fail(
            "the keys found played otherwise from the start than in the search: a fault in the "
            "game or the search");
    if (!r.found) {
        std::printf("no key script for level %d found within the budget (%lld frames searched)\n",
                    s.level, r.framesSimulated);
        return 1;
    }
    // The file can have become unwritable during the search, so a failure here is still reported,
    // although canReplaceFile agreed earlier.
    if (std::string why; !replaceFile(options.out, keyScriptText(r.keys), why))
        return fail("cannot write " + options.out + ": " + why);
    std::printf("level %d complete in %d frames: health lost %d, fuel %d, missiles %d left "
                "(%lld frames searched); keys in %s\n",
                s.level, r.frames, r.healthLost, r.fuel, r.missiles, r.framesSimulated,
                options.out.c_str());
    return 0;
}

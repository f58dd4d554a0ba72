// zyndrax-flash: plays a level headless with a key script, drawing every frame
// as the game shows it, the level end's fade after it, and counts the flashes
// of the worst second by WCAG 2.3.1's thresholds (flash_meter.h).
#include "common/headless_game.h"
#include "common/key_script.h"
#include "common/usage.h"
#include "flash/flash_meter.h"
#include "flow/frame.h"
#include "flow/level_outcome.h"
#include "flow/menu_screen.h"
#include "flow/status_readout.h"
#include "io/files.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "world/presentation.h"
#include "world/world.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Measures how much a played level flashes, or checks the meter itself against made frames. The
// options choose between the two; for a level, the key script is read and parsed before the game
// is started, so a bad script costs no start-up. Play and the fade after it feed one meter in the
// order shown, so flashes that run from the last frames into the fade count together. The
// functions hand their exit status back through main.
const char* const usage =
    "usage: zyndrax-flash --level N --keys FILE [--grace G] [--reduce-flashing]\n"
    "       zyndrax-flash --self-test\n"
    "Plays a level of Zyndrax without a window, with the data/ folder of the working\n"
    "directory, drawing every frame as the game shows it (the levels' own\n"
    "backgrounds and the status readout) and the level end's fade after it, and\n"
    "prints the most general and red flashes in any one second over more than a\n"
    "quarter of the screen (WCAG 2.3.1). Exit status 0 for at most 3 of each, 1 for\n"
    "more, 2 for a bad argument or a key script that cannot be read.\n"
    "  --help             print this help and exit\n"
    "  --level N          the level, data/levels/N.dat\n"
    "  --keys FILE        the key script the ship's pilot holds\n"
    "  --grace G          the ship's grace counter first, as for zyndrax-run\n"
    "  --reduce-flashing  draw as the option Reduce flashing does\n"
    "  --self-test        measure frames made to flash and to not flash, and fail\n"
    "                     unless each is measured as it must be\n";

// The meter takes this many frames as one second, so it must agree with the 25 ms that each frame
// of play lasts.
constexpr int framesPerSecond = 40;
// Ends the run when the script never finishes the level: 100000 frames are 2500 seconds of play.
constexpr int mostFrames = 100000;

struct Options {
    int level = 0, grace = 0;
    // Whether a level was given is kept apart, since the number's default of 0 cannot tell.
    bool levelGiven = false, reduced = false, selfTest = false;
    std::string keys;
};

// Returns the status for bad input, so that a caller can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "zyndrax-flash: %s\n", message.c_str());
    return 2;
}

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits: "3x" is refused. A minus sign passes, so a
    // caller that needs a range checks it itself.
    return r.ec == std::errc{} && r.ptr == end && !text.empty();
}

// Takes error empty and judges success by its staying so. An option given twice keeps its last
// value.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; i++) {
        std::string name = argv[i];
        if (name == "--reduce-flashing" || name == "--self-test") {
            (name == "--self-test" ? o.selfTest : o.reduced) = true;
            continue;
        }
        if (i + 1 >= argc) return error = "missing value after " + name, false;
        // The next argument is taken as the value whatever it looks like: "--level --keys" fails
        // because "--keys" is no number.
        std::string value = argv[++i];
        // An unknown name ends in false and is reported with its value; an unknown name at the
        // very end has already been reported as missing one.
        bool ok = name == "--level"   ? (o.levelGiven = parseInt(value, o.level))
                  : name == "--grace" ? parseInt(value, o.grace) && o.grace >= 0
                  : name == "--keys"  ? !(o.keys = value).empty()
                                      : false;
        if (!ok) return error = "bad argument: " + name + " " + value, false;
    }
    // The self-test needs neither option, but whatever else is given with it must still be valid.
    if (!o.selfTest && (!o.levelGiven || o.keys.empty()))
        error = "--level N and --keys FILE are required";
    return error.empty();
}

int selfTest() {
    bool ok = true;
    for (const MadeFlash& m : measureMadeFlashes()) {
        bool right = m.found == m.expected;
        // The loop goes on after a wrong case, so the output lists each measurement. Both the
        // general and the red count must match exactly.
        ok = ok && right;
        std::printf("%-60s general %d red %d%s\n", m.what, m.found.general, m.found.red,
                    right ? "" : "  WRONG");
    }
    std::printf(ok ? "the meter finds what it must\n" : "the meter is wrong\n");
    return ok ? 0 : 1;
}

// A frame of play as the game shows it, 25 ms after the one before.
void playFrame(unsigned keys, FlashMeter& meter) {
    Headless::advance(frameSeconds);
    runFrame({keys, {}, false});
    followMusicCue();
    StatusReadout::drawPlayFrame();
    // Measured last, once the readout is over the picture, so that its changes count too.
    meter.add(Platform::screen());
}

// The level end: the last frame under its grey copy, pass after pass, each
// shown for 200 ms.
void fade(FlashMeter& meter) {
    drawWorld();
    StatusReadout::draw();
    makeGreyCopy();
    for (int pass = 0; pass < fadePasses; pass++) {
        fadePass();
        // At 200 ms a pass this is 200 * 40 / 1000 = 8 frames. Multiplying first matters, as 200 /
        // 1000 in whole numbers would be 0. The meter gets the unchanged screen 8 times, because
        // its second is counted in frames added.
        for (int f = 0; f < fadeSleepMs * framesPerSecond / 1000; f++)
            meter.add(Platform::screen());
    }
}

int measure(const Options& o, const KeyScript& script) {
    startHeadlessGame();
    Presentation::on = true;
    Presentation::reduceFlashing = o.reduced;
    // Made before play and freed below, once the fade is over.
    MenuScreen::screenCopy = makeImage(Platform::screenWidth, Platform::screenHeight);
    loadHeadlessLevel(o.level, o.grace, 0);
    // The first frame added just sets each cell's starting value, so the level's appearance is not
    // itself counted as a change.
    FlashMeter meter(Platform::screenWidth, Platform::screenHeight, framesPerSecond);
    size_t passed = 0;
    while (world.game.frameCount < mostFrames && !headlessLevelOver())
        playFrame(keysAt(script, world.game.frameCount + 1, passed), meter);
    // Taken before the fade, so the number printed is of frames played.
    int frames = world.game.frameCount;
    fade(meter);
    freeSprite(MenuScreen::screenCopy);
    stopHeadlessGame();
    Flashes worst = meter.worst();
    std::printf("frames %d general %d red %d\n", frames, worst.general, worst.red);
    // Three flashes of a kind still pass; a fourth of either kind gives status 1.
    return worst.tooMany() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    // Asked before the options are parsed, which would refuse --help as a name without a value.
    if (Usage::answer(argc, argv, "zyndrax-flash", usage, status)) return status;
    Options options;
    std::string error, text, why;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    if (options.selfTest) return selfTest();
    KeyScript script;
    if (!readFile(options.keys, text, FileKind::keyScript, why))
        return fail("cannot read " + options.keys + ": " +
                    (why.empty() ? "there is no such file" : why));
    if (!parseKeyScript(text, script, error)) return fail(options.keys + ": " + error);
    return measure(options, script);
}

// zyndrax-pack: makes, checks and proves level packs.
#include "common/headless_game.h"
#include "common/usage.h"
#include "flow/packs.h"
#include "pack/pack_tool.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Turns the command line into one call to PackTool, whose result becomes the exit status.
// Arguments and the presence of the game's data are checked first, so these early returns happen
// before the headless game is started and have nothing to stop. After that a single path starts
// the game, runs the command and stops the game again.
const char* const usage =
    "usage: zyndrax-pack build DIR OUT.zyp\n"
    "       zyndrax-pack check FILE.zyp\n"
    "       zyndrax-pack prove DIR [--budget FRAMES] [--jobs N]\n"
    "Makes and checks level packs of Zyndrax, with the data/ folder of the working\n"
    "directory under the pack's own files. DIR holds pack.ini, levels/1.dat ...,\n"
    "proofs/1.zyr ... (a replay that beats each level) and, if it likes, gfx/ and\n"
    "sound/ files. Exit status 0 when done, 1 when the pack is refused (one line\n"
    "says why) or a proof is not found, 2 for a bad argument or an output that\n"
    "cannot be written.\n"
    "  --help           print this help and exit\n"
    "  build DIR OUT    lint every level (errors refuse it, warnings are listed),\n"
    "                   play every proof, check names and sizes, and write OUT\n"
    "  check FILE       the same checks on a pack received\n"
    "  prove DIR        find a proof with the autopilot for every level of DIR\n"
    "                   without one and write it to DIR/proofs/N.zyr\n"
    "  --budget FRAMES  give up a level after simulating this many frames\n"
    "  --jobs N         the threads that search (by default every one)\n";

// Gives back 2 so that main can return the call itself; status 1 is left to the PackTool commands.
int fail(const std::string& message) {
    std::fprintf(stderr, "zyndrax-pack: %s\n", message.c_str());
    return 2;
}

// The whole text must be one number of at least 1: "12x" stops before the end, "0" and "-3" are
// too small, and one too big for Int sets r.ec.
template <class Int> bool parseNumber(const std::string& text, Int& value) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, value);
    return r.ec == std::errc{} && r.ptr == end && !text.empty() && value >= 1;
}

bool proveOptions(int argc, char** argv, PackTool::ProveSettings& s, std::string& error) {
    // Options come in pairs after the program, the command and DIR. A last name without its value
    // gets an empty one, which parseNumber refuses.
    for (int i = 3; i < argc; i += 2) {
        std::string name = argv[i], value = i + 1 < argc ? argv[i + 1] : "";
        bool ok = name == "--budget" ? parseNumber(value, s.budgetFrames)
                  : name == "--jobs" ? parseNumber(value, s.jobs)
                                     : false;
        if (!ok) return error = "bad argument: " + name + " " + value, false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-pack", usage, status)) return status;
    std::string command = argc > 1 ? argv[1] : "", error;
    PackTool::ProveSettings settings;
    // The argument count is tested before proveOptions runs, so argv[2] exists for every command
    // accepted. Only proveOptions fills error here; otherwise the general line is printed.
    bool usable = (command == "build" && argc == 4) || (command == "check" && argc == 3) ||
                  (command == "prove" && argc >= 3 && proveOptions(argc, argv, settings, error));
    if (!usable)
        return fail(error.empty() ? "build DIR OUT.zyp, check FILE.zyp or prove DIR" : error);
    if (!Packs::contentPresent(error)) return fail(error + ": run it where data/ is");
    startHeadlessGame();
    // Only three commands pass the test above, so what is neither build nor check is prove.
    status = command == "build"   ? PackTool::build(argv[2], argv[3])
             : command == "check" ? PackTool::check(argv[2])
                                  : PackTool::prove(argv[2], settings);
    stopHeadlessGame();
    return status;
}

// zyndrax-menu-frame OUT.png: starts the game headless in the working
// directory, as a player would, and writes the first frame the main menu
// shows, for the browser test to compare the page's first frame with. The
// game ends at once after it, saving its progress and high scores there.
#include "common/usage.h"
#include "gfx/png.h"
#include "main/program.h"
#include "platform/headless/headless.h"
#include "platform/headless/silent.h"
#include "platform/platform.h"

#include <cstdio>

namespace {

const char* const usage =
    "usage: zyndrax-menu-frame OUT.png\n"
    "Starts the game headless in the working directory and writes the first frame\n"
    "of its main menu to OUT.png.\n"
    "  --help  print this help and exit\n";

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-menu-frame", usage, status)) return status;
    if (argc != 2) {
        std::fprintf(stderr, "usage: zyndrax-menu-frame OUT.png\n");
        return 2;
    }
    Headless::reset();
    Silent::reset();
    // The close request stands from the start: the menu shows one pass and leaves.
    Headless::requestCloseAt(0);
    status = runGame();
    std::string why;
    if (status != 0 || Headless::presentCount() != 1 ||
        !writePng(argv[1], Platform::screen(), why)) {
        std::fprintf(stderr, "zyndrax-menu-frame: no first menu frame in %s %s\n", argv[1],
                     why.c_str());
        return 1;
    }
    return 0;
}

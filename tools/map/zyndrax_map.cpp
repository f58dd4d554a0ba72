// zyndrax-map: draws a whole level as one long PNG picture.
#include "common/headless_game.h"
#include "common/usage.h"
#include "gfx/png.h"
#include "io/files.h"
#include "level/level_lines.h"
#include "level/loader.h"
#include "map/level_map.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace {

// Loads one level into a headless game, draws it and writes the picture as a PNG. main tests both
// paths before it starts the game, so a wrong name fails early. The drawing has to happen between
// loading the level and stopping the game, as drawLevelMap reads the world the loader filled.
const char* const usage =
    "usage: zyndrax-map LEVEL OUT.png\n"
    "Draws a whole level of Zyndrax as one long PNG picture, OUT.png. LEVEL is a\n"
    "level number (data/levels/LEVEL.dat) or a level file; the pictures come from\n"
    "the data/ folder of the working directory.\n"
    "  --help  print this help and exit\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "zyndrax-map: %s\n", message.c_str());
    return 2;
}

std::string levelFile(const std::string& level) {
    // At most nine digits, so the number fits an int and std::stoi cannot throw. "12" becomes a
    // level number; "12.dat" has other characters and is used as a path.
    bool number =
        !level.empty() && level.size() < 10 &&
        std::all_of(level.begin(), level.end(), [](unsigned char c) { return std::isdigit(c); });
    return number ? levelFileName(std::stoi(level)) : level;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-map", usage, status)) return status;
    if (argc != 3) return fail("usage: zyndrax-map LEVEL OUT.png");
    std::string file = levelFile(argv[1]), out = argv[2], text, why;
    // Only a regular file is replaced: never a device, a FIFO or a folder.
    if (!canReplaceFile(out, why)) return fail("cannot write " + out + ": " + why);
    // Here the text serves only to find out why a file cannot be read; loadFile gets the path, not
    // the text.
    if (!readFile(file, text, FileKind::level, why))
        return fail("cannot read " + file + ": " + (why.empty() ? "there is no such file" : why));
    startHeadlessGame();
    LevelLoader::loadFile(file);
    LevelMap map = drawLevelMap();
    stopHeadlessGame();
    // drawLevelMap leaves the picture empty when the level is too long to draw.
    if (map.picture.empty()) return fail(file + " is too long to draw as one picture");
    if (!writePng(out, map.picture, why)) return fail("cannot write " + out + ": " + why);
    std::printf("%s: %d x %d pixels, world x %d to %d\n", out.c_str(), map.picture.width,
                map.picture.height, map.left, map.left + map.picture.width);
    return 0;
}

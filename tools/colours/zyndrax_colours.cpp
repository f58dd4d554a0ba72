// zyndrax-colours: the colour check (colour_check.h) over the game's own
// pictures, and what each vision sees of them and of the levels.
#include "colours/colour_check.h"
#include "common/headless_game.h"
#include "common/usage.h"
#include "flow/frame.h"
#include "flow/status_readout.h"
#include "gfx/blits.h"
#include "gfx/png.h"
#include "gfx/text.h"
#include "io/files.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "world/pictures.h"
#include "world/presentation.h"
#include "world/state.h"
#include "world/world.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const usage =
    "usage: zyndrax-colours [--screens DIR [--level N]...]\n"
    "Checks that the status bars, the hazards, the pick-ups and the way out of\n"
    "Zyndrax stay told apart when their colours do not, as normal vision,\n"
    "protanopia, deuteranopia and tritanopia see them, with the pictures of the\n"
    "data/ folder of the working directory. Prints the pairs too close by colour\n"
    "and what tells each apart; exit status 1 when one is told apart by nothing,\n"
    "2 for a bad argument or a picture not written.\n"
    "  --help         print this help and exit\n"
    "  --screens DIR  also write what each vision sees into DIR: every thing\n"
    "                 checked side by side, things-VISION.png\n"
    "  --level N      and frame 300 of level N, the ship holding Right,\n"
    "                 levelN-VISION.png\n";

int fail(const std::string& message) {
    std::fprintf(stderr, "zyndrax-colours: %s\n", message.c_str());
    return 2;
}

// An empty screens means that no pictures are written. Levels are kept in the order given, repeats
// included.
struct Options {
    std::string screens;
    std::vector<int> levels;
};

// Takes names and values in pairs; error must be empty on entry, as the result is read from it.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; i += 2) {
        std::string name = argv[i];
        if (i + 1 >= argc) return error = "missing value after " + name, false;
        std::string value = argv[i + 1];
        int level = 0;
        // Tried on every value, but looked at only for --level: a folder name fails here without
        // harm, while a level such as "3a" is refused because r.ptr stops before the end.
        auto r = std::from_chars(value.data(), value.data() + value.size(), level);
        if (name == "--screens" && !value.empty())
            o.screens = value;
        else if (name == "--level" && r.ec == std::errc{} && r.ptr == value.data() + value.size())
            o.levels.push_back(level);
        else
            return error = "bad argument: " + name + " " + value, false;
    }
    // Checked after the loop, so --level may come before --screens.
    if (!o.levels.empty() && o.screens.empty()) error = "--level goes with --screens";
    return error.empty();
}

// Vision names hold spaces: "normal vision" ends up in things-normal-vision.png.
std::string fileName(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

// Every thing checked in rows on the plain background, its name under it.
Image board(const std::vector<Colours::Thing>& things) {
    Image out = makeImage(Platform::screenWidth, Platform::screenHeight, 0xFFFFFFFF);
    drawBlended(out, picture(Pic::background), 0, 0, 150);
    float x = 4, y = 4, rowHeight = 0;
    for (const Colours::Thing& t : things) {
        const Image& p = *t.picture;
        // Larger pictures are cropped to their top left 150 x 120, not scaled.
        float w = static_cast<float>(std::min(p.width, 150)),
              h = static_cast<float>(std::min(p.height, 120));
        // A thing takes the wider of its picture and its name, at 8 pixels a letter. "missile
        // pack" needs 96, so with a narrower picture at x 710 it would reach 806 and starts a new
        // row instead. The row's tallest picture plus 14 for the name sets the step down.
        if (x + std::max(w, 8.0f * static_cast<float>(t.name.size())) > 796)
            x = 4, y += rowHeight + 14, rowHeight = 0;
        // The cropped part is copied row by row into a picture of its own, because drawKeyed is
        // given no size to cut to.
        Image shown = makeImage(static_cast<int>(w), static_cast<int>(h));
        for (int r = 0; r < shown.height; r++)
            std::copy(p.row(r), p.row(r) + shown.width, shown.row(r));
        drawKeyed(out, shown, x, y);
        drawText(out, x, y + h + 2, t.name, opaqueBlack);
        x += std::max(w, 8.0f * static_cast<float>(t.name.size())) + 8;
        rowHeight = std::max(rowHeight, h);
    }
    return out;
}

// As the game shows it: the level's own background and the status readout.
Image levelFrame(int level) {
    Presentation::on = true;
    loadHeadlessLevel(level, 100, 0);
    // A level that ends early leaves the loop before frame 300, and the picture is then the last
    // frame drawn.
    while (world.game.frameCount < 300 && !headlessLevelOver()) {
        Headless::advance(frameSeconds);
        updateHeadlessFrame(HeldKey::right);
        StatusReadout::drawPlayFrame();
    }
    Presentation::on = false;
    return Platform::screen();
}

// Writes one file for each vision and stops at the first failure; those already written stay.
bool writeSeen(const std::string& folder, const std::string& name, const Image& picture) {
    for (Colours::Vision v : Colours::visions) {
        std::string path = folder + "/" + name + "-" + fileName(Colours::visionName(v)) + ".png",
                    why;
        if (!writePng(path, Colours::simulated(picture, v), why)) {
            std::fprintf(stderr, "zyndrax-colours: cannot write %s: %s\n", path.c_str(),
                         why.c_str());
            return false;
        }
    }
    return true;
}

// A table of the pairs too close by colour under each vision and what tells
// them apart, then each pair.
int report(const Colours::Report& r) {
    using Colours::Cue;
    // The order of the table's columns, with nothing last, whereas the enum puts none first. The
    // counts are stored by enum value and read back through this list, so a new cue needs a place
    // here, in by and in the heading.
    constexpr Cue cues[] = {Cue::labels, Cue::size, Cue::shape, Cue::pattern, Cue::none};
    std::printf("%d things, %d pairs of different kinds seen side by side\n\n", r.things, r.pairs);
    std::printf("| vision | too close by colour | told apart by labels | size | shape | pattern "
                "| nothing |\n|---|---|---|---|---|---|---|\n");
    for (Colours::Vision v : Colours::visions) {
        int close = 0, by[5] = {};
        for (const Colours::ClosePair& p : r.close)
            if (p.vision == v) close++, by[static_cast<int>(p.cue)]++;
        std::printf("| %s | %d |", Colours::visionName(v), close);
        for (Cue c : cues) std::printf(" %d |", by[static_cast<int>(c)]);
        std::printf("\n");
    }
    std::printf("\n");
    // Stays true when no pair is close, so an empty list gives status 0. A single pair with no
    // cue, under any vision, turns the status to 1.
    bool apart = true;
    for (const Colours::ClosePair& p : r.close) {
        std::printf("%-14s %-20s %-20s colour difference %4.1f, told apart by %s\n",
                    Colours::visionName(p.vision), p.a.c_str(), p.b.c_str(), p.difference,
                    Colours::cueName(p.cue));
        apart = apart && p.cue != Cue::none;
    }
    // The chosen text is itself the format string, so a percent sign added to either would be read
    // as a conversion.
    std::printf(apart ? "every pair too close by colour is told apart otherwise\n"
                      : "some pair is told apart by nothing but colour\n");
    return apart ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    int status = 0;
    if (Usage::answer(argc, argv, "zyndrax-colours", usage, status)) return status;
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return fail(error);
    // The game must run before gameThings reads its pictures, and until the board is drawn,
    // because the things only point to them.
    startHeadlessGame();
    std::vector<Colours::Thing> things = Colours::gameThings();
    status = report(Colours::check(things));
    // Without --screens the board is not even drawn. The report has been printed by now, so a
    // failed write does not lose it.
    bool written = options.screens.empty() || writeSeen(options.screens, "things", board(things));
    for (int level : options.levels)
        written = written &&
                  writeSeen(options.screens, "level" + std::to_string(level), levelFrame(level));
    stopHeadlessGame();
    // A failed write outranks the check's own result: 2 replaces both 0 and 1.
    return written ? status : 2;
}

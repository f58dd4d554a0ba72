// The colour check: whether the things a player must tell apart (the status
// bars, the hazards, the pick-ups and the way out) stay apart when their
// colours do not, seen as they are and as protanopia, deuteranopia and
// tritanopia see them (Machado, Oliveira and Fernandes' simulation, at full
// severity). Every one of them is drawn opaque, so the screen shows each in
// its picture's own colours. A pair is too close by colour when the CIE76
// difference of their mean colours is under 20; it is then told apart by its
// labels (the bars' readout), its size, its shape or the pattern of light and
// dark within it, or by nothing.
#pragma once

#include "gfx/image.h"

#include <string>
#include <vector>

namespace Colours {

enum class Vision { normal, protanopia, deuteranopia, tritanopia };
constexpr Vision visions[] = {Vision::normal, Vision::protanopia, Vision::deuteranopia,
                              Vision::tritanopia};
constexpr double closeDifference = 20;
const char* visionName(Vision v);

// A colour as a vision sees it, from and to 0xAARRGGBB.
uint32_t simulate(uint32_t color, Vision v);
// The picture as a vision sees it, the key colour kept.
Image simulated(const Image& picture, Vision v);

// What tells a pair apart besides colour, or none.
enum class Cue { none, labels, size, shape, pattern };
const char* cueName(Cue cue);

struct Thing {
    std::string name;
    const Image* picture;
    const Image* label = nullptr; // drawn beside it, as the bars' readout labels
    int kind = 0;                 // things of one kind mean the same (the obstacles)
    int group = 0;                // only things of one group are seen side by side
};

// A pair too close by colour for a vision.
struct ClosePair {
    std::string a, b;
    Vision vision;
    double difference;
    Cue cue;
};

struct Report {
    int things = 0, pairs = 0; // pairs compared under each vision
    std::vector<ClosePair> close;
};

// Every pair of things of one group and different kinds, under every vision.
Report check(const std::vector<Thing>& things);
// The game's own, from its pictures as loaded: the four bars and their
// labels, among themselves; and in the playfield the obstacles, the aliens,
// bombs, explosions, bosses, bubbles, bubble makers and flames, the four
// bonuses, the portals and beam-ups.
std::vector<Thing> gameThings();

} // namespace Colours

// The race in play: a ghost's ship drawn at its place in each frame, and the
// run's splits timed against the ghost's and against the player's best, for
// the status readout and the result box. Presentation only: it reads the
// world and changes nothing in it.
#pragma once

#include "gfx/image.h"
#include "ghost.h"
#include "splits.h"

#include <optional>
#include <string_view>

namespace Race {

// The player's settings: how opaque the ghost's ship is drawn (0 to 100 %)
// and whether the readout shows the level's clock.
extern int ghostOpacity;
extern bool clockShown;

// Before the level's first frame, the level loaded: the ghost's path (empty
// for none) and the times of the player's best run (none when null), for the
// run's own times to be held against.
void start(Ghost::Path ghost, const Splits::Times* best);
// After each frame's updates.
void afterFrame();
// No race: no ghost, no best, no splits (as the program starts).
void reset();

// The times of a run along its path.
Splits::Times timesOf(const Ghost::Path& path);
// The run's own so far, the ghost's, and whether there are a ghost and a best.
const Splits::Times& runTimes();
const Splits::Times& ghostTimes();
bool hasGhost();
bool hasBest();

// Where the ghost's ship is after the world's frame; none before its path
// starts, after it ends (its run over), or without a ghost.
std::optional<Ghost::Point> ghostNow();
// The ghost's ship over the frame, translucent at its place.
void drawGhost(Image& screen);

// The readout's lines from the race: the clock when it is shown, and for two
// seconds after each split the time against the ghost (green ahead, red
// behind). Gives how many.
struct Line {
    std::string_view text;
    uint32_t color;
};
int readoutLines(Line (&lines)[2]);

// Under a completed level's result, in the game's presentation: a box listing
// its splits, their times and the times against the ghost and the best;
// nothing without splits.
void drawResultBox(Image& screen, float top);

} // namespace Race

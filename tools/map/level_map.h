// The level map: a whole level as one long picture, so that its author can see
// the layout instead of reading coordinates.
#pragma once

#include "gfx/image.h"

// Under the playfield, a strip for the ruler's distances.
constexpr int mapStripHeight = 12;
constexpr int mapRulerStep = 1000;
// Longer levels would make pictures of hundreds of megabytes.
constexpr int mapMaxWidth = 131072;

struct LevelMap {
    Image picture; // empty when the level is too long to draw
    int left;      // the world x of the picture's first column
};

// Draws the level loaded in the world as it stands before its first frame: its
// background (the one its BACKGROUND line names) tiled along it, a ruler every 1000 pixels of
// distance, every entity at its spawn position in the game's drawing order, the ship at its start
// and the messages as text. It runs from world x 0 (or the leftmost entity) to the rightmost
// entity's right edge, and at least one screen wide.
LevelMap drawLevelMap();

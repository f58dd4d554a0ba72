// What a level's lines make, as the editor shows it: every thing a line places
// (or would place, where the game drops it), with its picture at its place and
// in the order the frame stacks them; the level's background; and the linter's
// findings, each at its place. Worked out by the loader itself, line by line;
// it leaves the level loaded in the world.
#pragma once

#include "level/directives.h"
#include "level/level_lint.h"
#include "level_document.h"
#include "world/sprite.h"

#include <string>
#include <vector>

namespace LevelScene {

struct Thing {
    int line; // in the document, from 0
    const Directive* directive;
    int x, y;
    const Sprite* picture; // nullptr for a message, and where nothing is placed
    std::string text;      // a message's
    int width, height;
    bool placed; // false where the game places nothing (a name of nothing, a full pool)

    bool covers(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

struct Finding {
    LintFinding finding;
    int x, y; // where its line places, or the distance at its line
};

struct Scene {
    std::vector<Thing> things; // bottom first, as the frame stacks them
    const Sprite* background;
    int backgroundLine = -1; // the BACKGROUND line in force, or -1
    int end = 0;             // the furthest distance or right edge any line reaches
    std::vector<Finding> findings;
    int unlistedFindings = 0;
};

// Needs the pictures loaded, as the game's start-up loads them.
Scene sceneOf(const LevelDocument::Lines& lines);

// The topmost thing covering the point, or -1; below is the one under it, so
// that several things at one place can each be reached.
int topmostAt(const Scene& scene, int x, int y, int below = -1);
// The thing of a line, or -1.
int thingOfLine(const Scene& scene, int line);

// How big a thing the game places nothing for is shown.
constexpr int markerSize = 16;

} // namespace LevelScene

// The level loader: empties every module and fills the level from its file.
#pragma once

#include "level_lines.h"

#include <string>

namespace LevelLoader {

// Resets every module and the game state: an empty level.
void clear();
// The running distance after a line: SPACE moves it on by its value (back for
// a negative one); every other line leaves it where it was.
int distanceAfter(const LevelLine& line, int distance);
// Acts on one line as loading does: places its entity at the running distance,
// or moves the distance on. The level tools replay files line by line with it.
void apply(const LevelLine& line, int& distance);

// Resets every module and the game state, then reads the file of the current
// level, to be played with these assists (Assist bits).
void load(unsigned assists = 0);
// Loads a level as a run reaches it: the ship's grace counter given, the random
// source fresh with randomSkip numbers drawn, then the level's file.
void loadRun(int level, int graceFrames, int randomSkip, unsigned assists = 0);
// The text of the level file that load read last, as it read it ("" for a
// missing file): what a replay of the attempt names, read once with the level.
const std::string& loadedText();
// The same with the file given; a missing file gives an empty level.
void loadFile(const std::string& fileName);
// The same with the file's text.
void loadText(const std::string& text);

} // namespace LevelLoader

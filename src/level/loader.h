// The level loader: empties every module and fills the level from its file.
#pragma once

#include <string>

namespace LevelLoader {

// Resets every module and the game state, then reads the file of the current level.
void load();
// The same with the file given; a missing file gives an empty level.
void loadFile(const std::string& fileName);

} // namespace LevelLoader

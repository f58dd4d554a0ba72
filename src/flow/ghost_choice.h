// The choice of a level's ghost before it starts: the player's best run of it,
// the replay file of the command line (--ghost), the board's record, or none;
// remembered for each level in the settings (ghost_level_N).
#pragma once

#include "level/replay_format.h"

#include <string>

namespace GhostChoice {

// --ghost FILE, read once at start-up: false with why, and the game goes on
// without it.
bool useFile(const std::string& path, std::string& why);
// Its record, or nullptr when none was given or it could not be read.
const Replay::Record* file();

// How the game asks the board for its record of a level of this text: set by
// the board's client where there is one, nullptr (no board offered) else.
// False with why when there is none to have.
using BoardRecord = bool (*)(int level, const std::string& levelText, Replay::Record& record,
                             std::string& why);
extern BoardRecord boardRecord;

// Before level play's first frame, the level loaded, in the game's
// presentation (the plain frame of the tools and tests races none): when the
// level has a ghost to race, a menu offers each (the one it raced last time highlighted,
// or the file of the command line), and the choice is remembered; then the
// race starts with the ghost's path and the times of the player's best run
// (Race::start). A ghost refused (another level, another game) is named in
// one line on stderr and in the menu.
void beforeLevel(bool practice);

// Forgets the file and the board.
void reset();

} // namespace GhostChoice

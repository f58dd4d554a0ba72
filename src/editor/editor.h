// The level editor: a level file opened in the game's window, drawn as it will
// play, changed with the mouse, the keyboard or a game pad alone, played from
// the cursor, proven by the autopilot, and saved as the level writes its
// lines. The commands are in commands.h; what they change, in level_edits.h.
#pragma once

#include "session.h"

#include <string>

namespace Editor {

// A level file as the loader would read it: false, with why, for one it would
// refuse (not a regular file, larger than a level may be). A file that is not
// there yet is a new, empty level.
bool readLevel(const std::string& path, std::string& text, std::string& why);

// A session on a level's text, which saves to path. A game level's copy saves
// to a file of its own in the player's levels folder instead, at its first save.
Session open(const std::string& path, const std::string& text, bool copyOfGameLevel = false);

// Edits until the player leaves (or closes the window).
void run(Session& s);
// Asks the page for a level file to bring in; it replaces the session's level
// when it comes (unless there are unsaved changes).
void askForImport(Session& s);

// The level a file names: N for N.dat with N a level of the game, else 0.
int levelNumberOf(const std::string& path);

} // namespace Editor

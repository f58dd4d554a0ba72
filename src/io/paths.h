// Where the game's files are: the content it reads (pictures, sounds, levels)
// and what it writes (progress, high scores, settings, screenshots, replays,
// the player's own levels).
// By default the content is data/ and the saves are where they have always
// been, all relative to the working directory; the command line can move
// either to a folder of its own.
#pragma once

#include <string>
#include <string_view>

namespace Paths {

// The content's folder instead of data/ (a level pack); empty for data/.
void setContentFolder(const std::string& folder);
const std::string& contentFolder();
// One folder for everything the game writes; empty for the usual places.
void setSaveFolder(const std::string& folder);
// Back to data/ and the usual places.
void reset();

// A content path as the game names it, "data/..." , in the content folder.
std::string content(std::string_view path);

// data/progress.dat and data/highscores.dat, or DIR/progress.dat ...
std::string progressFile();
std::string highScoresFile();
// DIR/settings.ini; without a save folder ZYNDRAX_SETTINGS when it is set (the
// installed launcher names the player's configuration folder), else settings.ini.
std::string settingsFile();
// screenshots and replays, or DIR/screenshots and DIR/replays.
std::string screenshotsFolder();
std::string replaysFolder();
// The player's token for the online records: data/board-token, or DIR/board-token.
std::string boardTokenFile();
// levels, or DIR/levels: the player's own levels, as the editor saves them.
std::string levelsFolder();

// The file one copy of the game holds while it plays with these saves:
// data/.zyndrax.lock, or DIR/.zyndrax.lock.
std::string saveLockFile();

// Off when this copy plays without saving (another copy holds the saves):
// then nothing the game would save (progress, high scores, settings, replays)
// is written. On at start.
void setSaving(bool on);
bool saving();

} // namespace Paths

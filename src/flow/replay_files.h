// Replays of the player's level attempts: recorded during level play, kept in
// replays/ under the working directory, and watched in the window.
#pragma once

#include "level/replay_format.h"

#include <string>

namespace ReplayFiles {

// replays/ and replays/best/ (Paths::replaysFolder); a data folder given by
// --data keeps its bests in a folder of its own below replays/best/.
std::string folder();
std::string bestFolder();
// Older ordinary replays than the newest so many are deleted.
constexpr int kept = 50;

// Starts recording the attempt at the level level play has just loaded, played
// at this game speed (percent).
void beginRecording(int speedPercent = 100);
// Writes the attempt just ended as replays/levelNN-OUTCOME-TIME.zyr, and as
// replays/best/levelNN.zyr when it completed the level better than the best
// kept; deletes the oldest of its own ordinary replays beyond the newest 50. A failure
// says so in one line on stderr and play goes on.
void saveRecording();

// The file of the best replay of a level.
std::string bestFile(int level);
// Whether the level has a best replay that reads and completed the level as
// its file is now: what lets the player practise the level after it.
bool hasBest(int level);
// Keeps a record as its level's best replay when it completed the level better
// than the best kept, or when that one is not a replay this game can play; a
// run without assists is better than any with them. True when it was kept.
bool keepIfBest(const Replay::Record& record);
// Deletes the oldest of the game's own ordinary replays beyond the newest 50,
// by the time in their names, never the one just saved (keep) nor a file of
// another name. A name of a moment to come does not push out the new ones: the
// replay just saved stays whatever the others say.
void pruneOldReplays(const std::string& keep = {});
// Writes a record to its place; the path written, or empty with why on failure.
std::string save(const Replay::Record& record, std::string& why);

// Reads a replay file; false with the reason (missing, not a replay, damaged...).
bool load(const std::string& path, Replay::Record& record, std::string& error);
// The start this game would give the recorded level now.
Replay::Start startHere(const Replay::Start& recorded);
// Makes the world the recorded attempt's at its load.
void loadStart(const Replay::Start& start);
// The same, and what differs between the recorded start and the level as this
// game loaded it, its file read once (empty when the replay can play back).
std::string loadToPlay(const Replay::Start& start);
// The same with the level's text given instead of its file (a level of the
// board's or a pack's).
std::string loadToPlay(const Replay::Start& start, const std::string& levelText);

// Plays a replay in the window at the game's speed, with its sound: Right held
// plays four times faster, Space pauses and resumes, Escape ends it; with a
// ghost racing it when given one (one that cannot race it is named in a line
// on stderr, and the replay plays without). Gives the exit status: 0 when it played to its end, 2
// when the file cannot be read, 3 when it cannot play back exactly in this
// game; then problem says why.
int watch(const std::string& path, std::string& problem, const Replay::Record* ghost = nullptr);

} // namespace ReplayFiles

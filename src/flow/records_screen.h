// The Records screen: a level's best runs on the board of online records,
// asked for when it opens; Left and Right go to another level, Up and Down
// choose a run, Enter watches it (its replay fetched from the board and kept
// in replays/records/), Escape leaves. Opened after the high-score table and
// after a practice, when the player has the online records on.
#pragma once

namespace RecordsScreen {

// The records of this level first; until Escape (or a close request).
void show(int level);

// How many runs it lists, and how long it waits for the board.
constexpr int listed = 8;
constexpr double patienceSeconds = 15;

} // namespace RecordsScreen

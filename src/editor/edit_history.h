// The edits of a session, to undo and redo without limit, and where the file
// was last saved among them.
#pragma once

#include "level_edits.h"

#include <vector>

namespace EditHistory {

struct History {
    std::vector<LevelEdits::Edit> edits;
    size_t done = 0;    // edits[0, done) are in the lines
    size_t savedAt = 0; // the lines were the file's after that many
};

// Applies an edit and keeps it; the edits undone before it are gone. An empty
// edit changes nothing and is not kept. False for an empty one.
bool record(History& history, LevelEdits::Lines& lines, LevelEdits::Edit edit);
// False when there is nothing to undo or redo.
bool undo(History& history, LevelEdits::Lines& lines);
bool redo(History& history, LevelEdits::Lines& lines);
// Whether the lines differ from the file as last saved (or opened).
bool unsaved(const History& history);
void markSaved(History& history);

} // namespace EditHistory

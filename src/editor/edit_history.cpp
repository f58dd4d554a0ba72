// The edits of a session.
#include "edit_history.h"

#include <cstdint>

namespace EditHistory {

bool record(History& history, LevelEdits::Lines& lines, LevelEdits::Edit edit) {
    if (edit.empty()) return false;
    LevelEdits::apply(lines, edit);
    history.edits.resize(history.done);
    // The file's state among the edits undone is gone with them: no state is it now.
    if (history.savedAt > history.done) history.savedAt = SIZE_MAX;
    history.edits.push_back(std::move(edit));
    history.done++;
    return true;
}

bool undo(History& history, LevelEdits::Lines& lines) {
    if (history.done == 0) return false;
    LevelEdits::undo(lines, history.edits[--history.done]);
    return true;
}

bool redo(History& history, LevelEdits::Lines& lines) {
    if (history.done == history.edits.size()) return false;
    LevelEdits::apply(lines, history.edits[history.done++]);
    return true;
}

bool unsaved(const History& history) {
    return history.done != history.savedAt;
}

void markSaved(History& history) {
    history.savedAt = history.done;
}

} // namespace EditHistory

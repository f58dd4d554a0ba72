// The editor's changes to a level's lines. Each is worked out on a draft of the
// lines and kept as the lines it replaced and the lines it wrote, so that it
// can be undone exactly. A change touches only the lines it must: a new line
// goes where the running distance is its place, or splits the SPACE that steps
// over it; and a line whose third field came from a line the change moved,
// removed or wrote in between has it written out, so that it keeps its meaning.
#pragma once

#include "level_document.h"

#include <string>
#include <string_view>
#include <vector>

namespace LevelEdits {

using LevelDocument::Lines;
using LevelDocument::Style;

// Lines [at, at + removed.size()) replaced by added.
struct Splice {
    int at = 0;
    Lines removed, added;
};

struct Edit {
    std::vector<Splice> splices;
    bool empty() const { return splices.empty(); }
};

// The edit that makes after out of before: the lines between what they share
// at their start and at their end. Empty when they are the same.
Edit difference(const Lines& before, const Lines& after);
void apply(Lines& lines, const Edit& edit);
void undo(Lines& lines, const Edit& edit);

// The lines after a change. A line's text as written elsewhere is given
// whole (line is its text in the level's style or its own).
Lines placed(const Lines& lines, const Style& style, int x, const std::string& line);
Lines removed(const Lines& lines, const Style& style, int line);
// The line moved to distance x and height y.
Lines moved(const Lines& lines, const Style& style, int line, int x, int y);
// A copy of the line at distance x and height y, after the line at that place.
Lines copied(const Lines& lines, const Style& style, int line, int x, int y);
Lines withThird(const Lines& lines, const Style& style, int line, std::string_view third);
// The level's background named by its last BACKGROUND line, one written at the
// top when it has none; an empty name removes every BACKGROUND line.
Lines withBackground(const Lines& lines, const Style& style, std::string_view name);

} // namespace LevelEdits

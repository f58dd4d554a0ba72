// The editor's changes to a level's lines.
#include "level_edits.h"

#include "level/level_lines.h"
#include "world/numbers.h"

#include <algorithm>

namespace LevelEdits {

using LevelDocument::Line;
using LevelDocument::Reading;

namespace {

// The lines being changed, each with the line it was before the change (-1
// for a line the change wrote).
struct Draft {
    const Lines& before;
    const Style& style;
    Lines lines;
    std::vector<int> origin;

    Draft(const Lines& b, const Style& s) : before(b), style(s), lines(b) {
        for (int i = 0; i < static_cast<int>(b.size()); i++) origin.push_back(i);
    }
    int size() const { return static_cast<int>(lines.size()); }

    // A last line without a line end stays the last one without.
    void insert(int at, const std::string& text) {
        Line line{text, style.end};
        if (at == size() && at > 0 && lines.back().end.empty()) {
            lines.back().end = style.end;
            line.end = "";
        }
        lines.insert(lines.begin() + at, line);
        origin.insert(origin.begin() + at, -1);
    }
    void erase(int at) {
        bool endless = lines[at].end.empty();
        lines.erase(lines.begin() + at);
        origin.erase(origin.begin() + at);
        if (endless && at == size() && at > 0) lines.back().end = "";
    }
    void rewrite(int at, const std::string& text) {
        lines[at].text = text;
        origin[at] = -1;
    }
};

// The line's text with its third field written out when it takes it from
// another line: moved or copied, it keeps it.
std::string ownText(const Lines& lines, const Style& style, int line) {
    std::vector<Reading> r = LevelDocument::readAll(lines);
    const std::string& text = lines[line].text;
    if (!readsThird(r[line]) || r[line].ownThird) return text;
    return LevelDocument::withThird(text, r[line].thirdAsWritten, style);
}

// Where a line placing at distance x goes: after the last line at that
// distance; else into the SPACE (the last one) that steps over it, split in
// two; else at the end, after a SPACE that leads there.
void place(Draft& d, int x, const std::string& text) {
    std::vector<Reading> r = LevelDocument::readAll(d.lines);
    int n = d.size(), end = LevelDocument::endDistance(d.lines, r);
    auto distanceAt = [&](int p) { return p < n ? r[p].distance : end; };
    for (int p = n; p >= 0; p--)
        if (distanceAt(p) == x) return d.insert(p, text);
    for (int i = n - 1; i >= 0; i--) {
        int from = r[i].distance, to = distanceAt(i + 1);
        bool over = (from < x && x < to) || (to < x && x < from);
        if (r[i].skipped || r[i].keyword != "SPACE" || !over) continue;
        std::string first = decimal(x - from), second = decimal(to - x);
        std::string rest = d.lines[i].text.empty()
                               ? LevelDocument::formatLine(d.style, "SPACE", second)
                               : LevelDocument::withValue(d.lines[i].text, second, d.style);
        d.rewrite(i, LevelDocument::withValue(d.lines[i].text, first, d.style));
        d.insert(i + 1, text);
        d.insert(i + 2, rest);
        return;
    }
    d.insert(n, LevelDocument::formatLine(d.style, "SPACE", decimal(x - end)));
    d.insert(n + 1, text);
}

// Every line the change left whose third field now comes otherwise than before
// gets the one it had written out.
Lines finish(Draft& d) {
    std::vector<Reading> was = LevelDocument::readAll(d.before);
    LevelLineReader reader;
    for (int i = 0; i < d.size(); i++) {
        LevelLine line = reader.read(d.lines[i].text);
        int o = d.origin[i];
        if (o < 0 || line.skipped || line.ownThird || !readsThird(was[o])) continue;
        if (line.third == was[o].third) continue;
        d.lines[i].text = LevelDocument::withThird(d.lines[i].text, was[o].thirdAsWritten, d.style);
        reader.read(d.lines[i].text);
    }
    return d.lines;
}

} // namespace

Edit difference(const Lines& before, const Lines& after) {
    size_t head = 0, nb = before.size(), na = after.size();
    while (head < nb && head < na && before[head] == after[head]) head++;
    size_t tail = 0;
    while (tail < nb - head && tail < na - head && before[nb - 1 - tail] == after[na - 1 - tail])
        tail++;
    if (head == nb && head == na) return {};
    Splice s;
    s.at = static_cast<int>(head);
    s.removed.assign(before.begin() + head, before.end() - tail);
    s.added.assign(after.begin() + head, after.end() - tail);
    return {{s}};
}

void apply(Lines& lines, const Edit& edit) {
    for (const Splice& s : edit.splices) {
        auto at = lines.begin() + s.at;
        at = lines.erase(at, at + static_cast<long>(s.removed.size()));
        lines.insert(at, s.added.begin(), s.added.end());
    }
}

void undo(Lines& lines, const Edit& edit) {
    for (auto s = edit.splices.rbegin(); s != edit.splices.rend(); ++s) {
        auto at = lines.begin() + s->at;
        at = lines.erase(at, at + static_cast<long>(s->added.size()));
        lines.insert(at, s->removed.begin(), s->removed.end());
    }
}

Lines placed(const Lines& lines, const Style& style, int x, const std::string& line) {
    Draft d(lines, style);
    place(d, x, line);
    return finish(d);
}

Lines removed(const Lines& lines, const Style& style, int line) {
    Draft d(lines, style);
    d.erase(line);
    return finish(d);
}

Lines moved(const Lines& lines, const Style& style, int line, int x, int y) {
    std::string text = LevelDocument::withValue(ownText(lines, style, line), decimal(y), style);
    Draft d(lines, style);
    if (LevelDocument::readAll(lines)[line].distance == x) {
        d.rewrite(line, text);
    } else {
        d.erase(line);
        place(d, x, text);
    }
    return finish(d);
}

Lines copied(const Lines& lines, const Style& style, int line, int x, int y) {
    std::string text = LevelDocument::withValue(ownText(lines, style, line), decimal(y), style);
    return placed(lines, style, x, text);
}

Lines withThird(const Lines& lines, const Style& style, int line, std::string_view third) {
    Draft d(lines, style);
    d.rewrite(line, LevelDocument::withThird(lines[line].text, third, style));
    return finish(d);
}

Lines withBackground(const Lines& lines, const Style& style, std::string_view name) {
    Draft d(lines, style);
    std::vector<Reading> r = LevelDocument::readAll(lines);
    std::string value = LevelDocument::styledName(style, name);
    for (int i = d.size() - 1; i >= 0; i--) {
        if (r[i].skipped || r[i].keyword != "BACKGROUND") continue;
        if (name.empty()) {
            d.erase(i);
            continue;
        }
        d.rewrite(i, LevelDocument::withValue(lines[i].text, value, style));
        return finish(d);
    }
    if (!name.empty()) d.insert(0, LevelDocument::formatLine(style, "BACKGROUND", value));
    return finish(d);
}

} // namespace LevelEdits

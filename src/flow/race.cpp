// The race in play.
#include "race.h"

#include "gfx/blits.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "platform/platform.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/presentation.h"
#include "world/scene.h"
#include "world/world.h"

#include <algorithm>
#include <cstring>

namespace Race {

int ghostOpacity = 40;
bool clockShown = false;

namespace {

// A split's time against the ghost stays in the readout for two seconds.
constexpr int shownFrames = 80;

constexpr uint32_t aheadColor = 0xFF40FF40, behindColor = 0xFFFF4040;
// The same on the result box's white.
constexpr uint32_t aheadInk = 0xFF007000, behindInk = 0xFFC00000;

struct State {
    Ghost::Path ghost;
    Splits::Times ghostTimes, bestTimes, run;
    bool hasBest = false;
    double lastX = 0;
    int shownUntil = 0; // the frame the split's time leaves the readout
    double shown = 0;   // the split's time against the ghost
    Splits::Text clockText, splitText;
};

State s;

void show(double difference) {
    s.shown = difference;
    s.shownUntil = world.game.frameCount + shownFrames;
}

uint32_t colorOf(double difference, uint32_t ahead, uint32_t behind, uint32_t even) {
    Splits::Text text;
    if (Splits::difference(text, difference) == "0.00") return even;
    return difference < 0 ? ahead : behind;
}

// A label and a text in one of the race's buffers.
std::string_view labelled(Splits::Text& buffer, std::string_view label, std::string_view text) {
    size_t n = std::min(label.size(), sizeof buffer);
    std::memcpy(buffer, label.data(), n);
    size_t m = std::min(text.size(), sizeof buffer - n);
    std::memcpy(buffer + n, text.data(), m);
    return {buffer, n + m};
}

// The result box: a row for each split of distance and one for the portal;
// the columns of the ghost and the best only when there are.
constexpr float rowHeight = 10;
constexpr int splitColumn = 0, timeColumn = 8, firstRaceColumn = 18, raceColumnWidth = 8;

struct Row {
    std::string_view label;
    double time;
    double ghost, best; // the times the ghost and the best passed the split; -1 for none
};

struct Table {
    float left, top;
};

void drawCell(Image& screen, const Table& t, int column, float y, std::string_view text,
              uint32_t color = opaqueBlack) {
    drawText(screen, t.left + static_cast<float>(8 * column), y, text, color);
}

void drawDifference(Image& screen, const Table& t, int column, float y, double time, double other) {
    Splits::Text text;
    if (other < 0) return drawCell(screen, t, column, y, "-");
    double d = time - other;
    drawCell(screen, t, column, y, Splits::difference(text, d),
             colorOf(d, aheadInk, behindInk, opaqueBlack));
}

void drawRow(Image& screen, const Table& t, float y, const Row& row) {
    Splits::Text text;
    drawCell(screen, t, splitColumn, y, row.label);
    drawCell(screen, t, timeColumn, y, Splits::clock(text, row.time));
    int column = firstRaceColumn;
    if (hasGhost())
        drawDifference(screen, t, column, y, row.time, row.ghost), column += raceColumnWidth;
    if (hasBest()) drawDifference(screen, t, column, y, row.time, row.best);
}

double timeAt(const Splits::Times& times, int k) {
    return k < times.count ? times.at[k] : -1;
}

} // namespace

void start(Ghost::Path ghost, const Splits::Times* best) {
    s.ghostTimes = timesOf(ghost);
    s.ghost = std::move(ghost);
    s.hasBest = best != nullptr;
    s.bestTimes = best ? *best : Splits::Times{};
    s.run = {};
    s.lastX = world.player.x;
    s.shownUntil = 0;
}

void reset() {
    start({}, nullptr);
}

void afterFrame() {
    Splits::Times& run = s.run;
    int passed = run.count;
    bool reached = run.portal >= 0;
    Splits::follow(run, world.game.frameCount, s.lastX, world.player.x,
                   world.game.levelComplete != 0);
    s.lastX = world.player.x;
    if (!hasGhost()) return;
    if (run.count > passed && run.count <= s.ghostTimes.count)
        show(run.at[run.count - 1] - s.ghostTimes.at[run.count - 1]);
    if (!reached && run.portal >= 0 && s.ghostTimes.portal >= 0)
        show(run.portal - s.ghostTimes.portal);
}

Splits::Times timesOf(const Ghost::Path& path) {
    Splits::Times times;
    const auto& points = path.points;
    for (size_t n = 1; n < points.size(); n++)
        Splits::follow(times, static_cast<int>(n), points[n - 1].x, points[n].x,
                       path.completed && n + 1 == points.size());
    return times;
}

const Splits::Times& runTimes() {
    return s.run;
}

const Splits::Times& ghostTimes() {
    return s.ghostTimes;
}

bool hasGhost() {
    return !s.ghost.points.empty();
}

bool hasBest() {
    return s.hasBest;
}

std::optional<Ghost::Point> ghostNow() {
    int frame = world.game.frameCount;
    if (frame < 0 || static_cast<size_t>(frame) >= s.ghost.points.size()) return {};
    return s.ghost.points[static_cast<size_t>(frame)];
}

void drawGhost(Image& screen) {
    std::optional<Ghost::Point> at = ghostNow();
    if (!at || ghostOpacity <= 0) return;
    drawBlended(screen, picture(Pic::player), screenX(at->x), static_cast<float>(at->y),
                ghostOpacity * 255 / 100);
}

int readoutLines(Line (&lines)[2]) {
    int count = 0;
    if (clockShown) {
        Splits::Text time;
        lines[count++] = {labelled(s.clockText, "TIME ",
                                   Splits::clock(time, Splits::seconds(world.game.frameCount))),
                          opaqueWhite};
    }
    if (hasGhost() && world.game.frameCount < s.shownUntil) {
        Splits::Text time;
        lines[count++] = {labelled(s.splitText, "GHOST ", Splits::difference(time, s.shown)),
                          colorOf(s.shown, aheadColor, behindColor, opaqueWhite)};
    }
    return count;
}

void drawResultBox(Image& screen, float top) {
    if (!Presentation::on) return;
    const Splits::Times& run = s.run;
    bool portal = run.portal >= 0;
    int room = static_cast<int>((Platform::screenHeight - 4 - top - 8) / rowHeight) - 1;
    int rows = std::min(run.count, room - portal);
    if (rows + portal <= 0) return;
    int columns = hasGhost() + hasBest();
    float half = 4.0f * static_cast<float>(firstRaceColumn - 1 + columns * raceColumnWidth);
    Table t{400 - half, top};
    float bottom = top + 8 + rowHeight * static_cast<float>(rows + portal + 1);
    fillBox(screen, t.left - 8, top, 400 + half + 8, bottom, opaqueWhite);
    float y = top + 4;
    drawCell(screen, t, splitColumn, y, "SPLIT");
    drawCell(screen, t, timeColumn, y, "TIME");
    int column = firstRaceColumn;
    if (hasGhost()) drawCell(screen, t, column, y, "GHOST"), column += raceColumnWidth;
    if (hasBest()) drawCell(screen, t, column, y, "BEST");
    for (int k = 0; k < rows; k++) {
        std::string distance = decimal(static_cast<int>(Splits::every) * (k + 1));
        drawRow(screen, t, y += rowHeight,
                {distance, run.at[k], timeAt(s.ghostTimes, k), timeAt(s.bestTimes, k)});
    }
    if (portal)
        drawRow(screen, t, y + rowHeight,
                {"PORTAL", run.portal, s.ghostTimes.portal, s.bestTimes.portal});
}

} // namespace Race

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

// Goes by the text as it will be printed, so a difference that reads 0.00 takes the neutral colour
// instead of claiming a lead; otherwise a negative one means less time than the other run.
uint32_t colorOf(double difference, uint32_t ahead, uint32_t behind, uint32_t even) {
    Splits::Text text;
    if (Splits::difference(text, difference) == "0.00") return even;
    return difference < 0 ? ahead : behind;
}

// A label and a text in one of the race's buffers.
std::string_view labelled(Splits::Text& buffer, std::string_view label, std::string_view text) {
    // Cuts the label and then the text to what the buffer still has room for. The view points into
    // the buffer, so the buffer must outlive the use of the line.
    size_t n = std::min(label.size(), sizeof buffer);
    std::memcpy(buffer, label.data(), n);
    size_t m = std::min(text.size(), sizeof buffer - n);
    std::memcpy(buffer + n, text.data(), m);
    return {buffer, n + m};
}

// The result box: a row for each split of distance and one for the portal,
// each cell starting at its column (in characters); the race's columns, the
// ghost's and the best's, only when there are.
constexpr float rowHeight = 10;
constexpr int columns[] = {0, 8, 18, 26};
constexpr int cellWidth = 7;

struct Cell {
    std::string_view text;
    uint32_t ink = opaqueBlack;
};

int shownColumns() {
    return 2 + hasGhost() + hasBest();
}

// The column number moves on only when a cell is drawn, so without a ghost the best's cell takes
// the ghost's place at character 18 and leaves no gap.
void drawRow(Image& screen, float left, float y, const Cell (&cells)[4]) {
    int column = 0;
    for (int i = 0; i < 4; i++)
        if (i < 2 || (i == 2 ? hasGhost() : hasBest()))
            drawText(screen, left + 8.0f * static_cast<float>(columns[column++]), y, cells[i].text,
                     cells[i].ink);
}

// The time against another run's at the split, in its ink; "-" when that run
// did not pass it.
Cell against(Splits::Text& text, double time, double other) {
    if (other < 0) return {"-"};
    double d = time - other;
    return {Splits::difference(text, d), colorOf(d, aheadInk, behindInk, opaqueBlack)};
}

void drawSplit(Image& screen, float left, float y, std::string_view label, double time,
               double ghost, double best) {
    // The cells hold views into these buffers, so they have to live until drawRow is done.
    Splits::Text clock, toGhost, toBest;
    drawRow(screen, left, y,
            {{label},
             {Splits::clock(clock, time)},
             against(toGhost, time, ghost),
             against(toBest, time, best)});
}

double timeAt(const Splits::Times& times, int k) {
    // A split the run did not reach gives -1, which against() turns into a dash.
    return k < times.count ? times.at[k] : -1;
}

} // namespace

void start(Ghost::Path ghost, const Splits::Times* best) {
    // Taken from the path before it is moved from on the next line. The level must be loaded by
    // now, since the player's starting x is read below.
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
    // Noted before follow adds to the run, so that what this frame passed can be told from what
    // was passed earlier.
    int passed = run.count;
    bool reached = run.portal >= 0;
    Splits::follow(run, world.game.frameCount, s.lastX, world.player.x,
                   world.game.levelComplete != 0);
    s.lastX = world.player.x;
    if (!hasGhost()) return;
    // A split beyond the ghost's last has nothing to be held against and leaves the readout as it
    // was.
    if (run.count > passed && run.count <= s.ghostTimes.count)
        show(run.at[run.count - 1] - s.ghostTimes.at[run.count - 1]);
    // Comes second, so a portal reached in the same frame as a split is the time that stays shown.
    if (!reached && run.portal >= 0 && s.ghostTimes.portal >= 0)
        show(run.portal - s.ghostTimes.portal);
}

Splits::Times timesOf(const Ghost::Path& path) {
    Splits::Times times;
    const auto& points = path.points;
    // The point's index serves as its frame number, point 0 being the start. Only the last point
    // of a completed path counts as reaching the portal; an empty path gives no times.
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
    // Whole rows that fit under top, less the heading: 100 pixels down to the screen's end give
    // (100 - 12) / 10 = 8 rows, so 7. The portal takes one of them, and the later splits are left
    // out first.
    int room = static_cast<int>((Platform::screenHeight - 4 - top - 8) / rowHeight) - 1;
    int rows = std::min(run.count, room - portal);
    if (rows + portal <= 0) return;
    // Half the box's text width at 8 pixels a character: with all four columns 26 + 7 = 33
    // characters, so 132.
    float half = 4.0f * static_cast<float>(columns[shownColumns() - 1] + cellWidth);
    float left = 400 - half, bottom = top + 8 + rowHeight * static_cast<float>(rows + portal + 1);
    fillBox(screen, left - 8, top, 400 + half + 8, bottom, opaqueWhite);
    float y = top + 4;
    drawRow(screen, left, y, {{"SPLIT"}, {"TIME"}, {"GHOST"}, {"BEST"}});
    for (int k = 0; k < rows; k++) {
        std::string distance = decimal(static_cast<int>(Splits::every) * (k + 1));
        drawSplit(screen, left, y += rowHeight, distance, run.at[k], timeAt(s.ghostTimes, k),
                  timeAt(s.bestTimes, k));
    }
    if (portal)
        drawSplit(screen, left, y + rowHeight, "PORTAL", run.portal, s.ghostTimes.portal,
                  s.bestTimes.portal);
}

} // namespace Race

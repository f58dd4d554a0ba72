// The Records screen.
#include "records_screen.h"

#include "gfx/text.h"
#include "io/files.h"
#include "level/level_lines.h"
#include "notice_screen.h"
#include "online.h"
#include "platform/key_release.h"
#include "platform/platform.h"
#include "replay_files.h"
#include "version.h"
#include "world/numbers.h"
#include "world/pictures.h"
#include "world/screen_frame.h"

#include <filesystem>
#include <vector>

namespace RecordsScreen {

namespace {

// What the screen shows of a level: the board's answer, once it came.
struct Listing {
    int level = 1;
    int request = 0; // the question in flight, or 0
    double askedAt = 0;
    std::vector<Online::BoardRecord> records;
    std::string problem; // why there are none to show
    int chosen = 0;      // the highlighted record, from 0
};

// Clears the old level's rows, so none of them show while the new answer is awaited. The question
// carries the text of the level's file, not its number.
void ask(Listing& l) {
    std::string text;
    readFile(levelFileName(l.level), text, FileKind::level);
    l.records.clear();
    l.problem.clear();
    l.chosen = 0;
    l.request = Online::askRecords(text, listed);
    l.askedAt = Platform::clockSeconds();
}

// The answer, if it came; a board that does not answer in time is given up.
void take(Listing& l) {
    if (!l.request) return;
    Http::Reply reply = Http::take(l.request);
    // Still waiting: the request stays set and the screen's next pass looks again, until 15
    // seconds have gone by since askedAt.
    if (!reply.done && Platform::clockSeconds() - l.askedAt < patienceSeconds) return;
    // From here the question is over, answered or not, so the status line shows problem instead of
    // the waiting text.
    l.request = 0;
    if (!reply.done)
        l.problem = "The board did not answer.";
    else if (!Online::recordsOf(reply, l.records, l.problem))
        l.problem = "The board says: " + l.problem;
    else if (l.records.empty())
        l.problem = "No one has a record on this level yet.";
}

// Frames run at 40 to the second: 1234 frames are 30 seconds and 34 left over, 34 * 100 / 40 = 85,
// so 30.85.
std::string rowOf(const Online::BoardRecord& r) {
    char row[80];
    std::snprintf(row, sizeof row, "%2d. %-16s %6lld  %3d.%02d s", r.rank,
                  NoticeScreen::printable(r.name, 16).c_str(), r.score, r.frames / 40,
                  r.frames % 40 * 100 / 40);
    return row;
}

// Characters are 8 pixels wide, so half a text is 4 pixels for each: 10 characters start at 360.
void drawCentred(std::string_view text, float y) {
    drawText(Platform::screen(), 400 - 4.0f * static_cast<float>(text.size()), y, text,
             opaqueBlack);
}

KeyText showPass(const Listing& l) {
    beginPanelPass(picture(Pic::background), "- Online records -");
    Image& screen = Platform::screen();
    drawCentred("Level " + decimal(l.level) + " of " + decimal(lastLevel), 100);
    drawText(screen, 190, 124, "    name              score      time", opaqueBlack);
    std::string status = l.request ? "Asking the board..." : l.problem;
    if (!status.empty()) drawCentred(NoticeScreen::printable(status, 60), 148);
    for (size_t i = 0; i < l.records.size(); i++) {
        float y = static_cast<float>(140 + 14 * i);
        if (static_cast<int>(i) == l.chosen) drawText(screen, 174, y, ">", opaqueBlack);
        drawText(screen, 190, y, rowOf(l.records[i]), opaqueBlack);
    }
    drawCentred("Up, Down: a run   Enter: watch it", 270);
    drawCentred("Left, Right: another level   Escape: back", 284);
    return endScreenPass();
}

// The run's replay from the board, kept in replays/records/ and watched; a
// problem is said on a notice.
void watch(const Online::BoardRecord& r) {
    Http::Reply reply = Online::awaited(Online::askReplay(r.id), patienceSeconds);
    // why doubles as the mark of failure: it stays empty only while the steps have worked, and the
    // replay is watched only then.
    std::string folder = ReplayFiles::folder() + "/records", why;
    // Named by the run's id, so watching a run again replaces its file instead of adding one.
    std::string path = folder + "/run" + std::to_string(r.id) + Replay::extension;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (reply.status != 200)
        why = reply.done ? Online::reasonOf(reply) : "the board did not answer";
    else if (!replaceFile(path, reply.body, why))
        why = "it cannot be kept in " + folder + "/: " + why;
    if (why.empty() && ReplayFiles::watch(path, why) == 0) return;
    const std::string lines[] = {"This run cannot be watched:", "",
                                 NoticeScreen::printable(why, 240)};
    NoticeScreen::show(lines);
}

// Whether the screen goes on after the key.
bool follow(Listing& l, const KeyText& key) {
    if (key.is(KeyCode::escape) || Platform::closeRequested()) return false;
    int n = static_cast<int>(l.records.size());
    if (key.isExtended(Scan::up) && l.chosen > 0) l.chosen--;
    if (key.isExtended(Scan::down) && l.chosen + 1 < n) l.chosen++;
    int step = key.isExtended(Scan::left) ? -1 : key.isExtended(Scan::right) ? 1 : 0;
    if (step) {
        // Wraps at both ends; adding lastLevel keeps the left side of % from going negative, so
        // from level 1 Left gives (0 - 1 + lastLevel) % lastLevel + 1, the last level.
        l.level = (l.level - 1 + step + lastLevel) % lastLevel + 1;
        ask(l);
    }
    // Fails on an empty list, where chosen and n are both 0, so Enter does nothing until there are
    // rows.
    if (key.is(KeyCode::enter) && l.chosen < n) {
        watch(l.records[static_cast<size_t>(l.chosen)]);
        waitForKeyRelease();
    }
    return true;
}

} // namespace

void show(int level) {
    Listing l;
    l.level = level >= 1 && level <= lastLevel ? level : 1;
    ask(l);
    waitForKeyRelease();
    // take goes before each pass, so an answer that has come is drawn in that same pass; follow
    // then handles the key and decides whether to go on.
    do take(l);
    while (follow(l, showPass(l)));
}

} // namespace RecordsScreen

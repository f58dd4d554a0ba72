// The level packs' screen and a pack's levels.
#include "packs_screen.h"

#include "audio/sound.h"
#include "flow/level_play.h"
#include "flow/menu_screen.h"
#include "flow/notice_screen.h"
#include "flow/packs.h"
#include "flow/replay_files.h"
#include "gfx/text.h"
#include "io/files.h"
#include "io/paths.h"
#include "io/quote.h"
#include "level/level_lines.h"
#include "pack_choice.h"
#include "platform/key_release.h"
#include "platform/platform.h"
#include "progress.h"
#include "version.h"
#include "world/numbers.h"
#include "world/screen_frame.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace PacksScreen {

namespace {

using NoticeScreen::printable;

// Three columns: the marker at left, titles and level rows at itemLeft, and a pack's second line
// at detailLeft.
constexpr float left = 158, itemLeft = 174, detailLeft = 190;
// The rows that fit above the status line at 328: the eighth pack starts at 80 + 30 * 7 = 290 with
// its detail at 301, and the thirteenth level is at 100 + 16 * 12 = 292. A taller row needs a
// smaller room.
constexpr int packRoom = 8, levelRoom = 13;
constexpr char marker[] = "\x01";

struct Entry {
    std::string id; // "" for the game's own levels
    std::string title, detail;
};

// Where a list is shown from, so that the highlighted row is in view.
struct List {
    int count, room, highlighted = 0, first = 0;

    // The highlight stops at both ends, then first shifts just enough to keep it in view: with
    // room 8, highlight 10 and first 0, the clamp to 3..10 gives 3. A key that is neither Up nor
    // Down only does this scrolling.
    void move(const KeyText& key) {
        if (key.isExtended(Scan::up)) highlighted = std::max(highlighted - 1, 0);
        if (key.isExtended(Scan::down)) highlighted = std::min(highlighted + 1, count - 1);
        first = std::clamp(first, highlighted - room + 1, highlighted);
    }
    int shown() const { return std::min(room, count - first); }
};

void line(float x, float y, const std::string& text) {
    drawText(Platform::screen(), x, y, text, opaqueBlack);
}

// The marks stand beside the first and last visible rows, each only when rows are hidden beyond
// it. The step is the list's row height.
void drawScrollMarks(const List& list, float top, float step) {
    if (list.first > 0) line(634, top, "^");
    if (list.first + list.shown() < list.count)
        line(634, top + step * static_cast<float>(list.shown() - 1), "v");
}

// A request to close the window counts as Escape, so that nested screens return one after another.
bool closes(const KeyText& key) {
    return key.is(KeyCode::escape) || Platform::closeRequested();
}

bool chooses(const KeyText& key) {
    return key.is(KeyCode::enter) || key.is(' ');
}

// ---- the list of packs ---------------------------------------------------------

int reachedIn(const std::string& progressFile) {
    std::string text;
    readFile(progressFile, text, FileKind::progress);
    return std::max(parseProgress(text).currentLevel, 1);
}

// The level is capped at the count, as a pack may have shrunk since it was played: 10 levels with
// level 12 reached reads "10 levels, at level 10".
std::string levelsText(int count, int reached) {
    return decimal(count) + " levels, at level " + decimal(std::min(reached, count));
}

// The game's own levels are always entry 0, which indexOf() relies on. For whichever entry is in
// force the level comes from memory, as its file may lag behind; the others are read from their
// files.
std::vector<Entry> entries() {
    bool own = Packs::inUse().empty();
    int reached = own ? progress.currentLevel : reachedIn(Paths::ownProgressFile());
    std::vector<Entry> list{{"", "Zyndrax", "the game's own: " + levelsText(lastLevel, reached)}};
    for (const Packs::Installed& p : Packs::installed()) {
        bool inUse = p.info.id == Packs::inUse();
        reached = inUse ? progress.currentLevel : reachedIn(p.folder + "/progress.dat");
        list.push_back(
            {p.info.id, printable(p.info.title, 44),
             "by " + printable(p.info.author, 24) + ": " + levelsText(p.levelCount, reached)});
    }
    return list;
}

void drawPacks(const Sprite& backdrop, const std::vector<Entry>& packs, const List& list,
               const std::string& status) {
    beginPanelPass(backdrop, "- Level Packs -");
    for (int row = 0; row < list.shown(); row++) {
        const Entry& e = packs[list.first + row];
        float y = static_cast<float>(80 + 30 * row);
        if (list.first + row == list.highlighted) line(left, y, marker);
        line(itemLeft, y, e.title + (e.id == Packs::inUse() ? "  (playing)" : ""));
        line(detailLeft, y + 11, e.detail);
    }
    drawScrollMarks(list, 80, 30);
    line(left, 328, printable(status, 60));
    line(left, 344, "Up, Down: choose   Enter: play it and see its levels");
    line(left, 356, "Delete: remove a pack   Escape: back");
    line(left, 376, "Add a pack: drop its .zyp file on the window, or");
    line(left, 388, "use the page's Add a pack in the browser");
}

// ---- a pack's levels -----------------------------------------------------------

std::string padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

// Forty frames make a second, and a part of one is dropped: 2600 frames are 65 seconds, shown as
// "1:05".
std::string timeText(int frames) {
    int seconds = frames / 40;
    std::string s = decimal(seconds % 60);
    return decimal(seconds / 60) + ":" + (s.size() < 2 ? "0" : "") + s;
}

struct LevelRow {
    bool reached;
    std::string text;
};

// Row i holds level i + 1 of the pack in force, so the pack must be chosen before this is called.
// The widths 8 and 22 match the columns of the heading in drawLevels().
std::vector<LevelRow> levelRows() {
    std::vector<LevelRow> rows;
    for (int level = 1; level <= levelCount(); level++) {
        std::string n = padded(decimal(level), 8);
        Replay::Record best;
        if (!ReplayFiles::practisable(level, progress.currentLevel))
            rows.push_back({false, n + "not reached"});
        else if (!ReplayFiles::bestOf(level, best))
            rows.push_back({true, n + padded("-", 22) + "-"});
        else
            rows.push_back(
                {true, n + padded(decimal(best.gems + best.health), 22) + timeText(best.frames)});
    }
    return rows;
}

void drawLevels(const Sprite& backdrop, const std::string& title, const std::vector<LevelRow>& rows,
                const List& list, const std::string& status) {
    beginPanelPass(backdrop, "- " + title + " -");
    line(itemLeft, 80, "Level   Best: gems + health   Time");
    for (int row = 0; row < list.shown(); row++) {
        float y = static_cast<float>(100 + 16 * row);
        if (list.first + row == list.highlighted) line(left, y, marker);
        line(itemLeft, y, rows[list.first + row].text);
    }
    drawScrollMarks(list, 100, 16);
    line(left, 328, printable(status, 60));
    line(left, 344, "Up, Down: choose   Enter: practise the level");
    line(left, 356, "Escape: back");
}

// A practice leaves the progress and the high scores as they were.
void practise(int level) {
    // The level to play is handed over in the global progress, so the real one is set aside and
    // must be put back before anything shows or saves it.
    Progress kept = progress;
    progress = {level, 0};
    playLevel(true);
    progress = kept;
    Sound::playSong(1);
}

void runLevels(const Sprite& backdrop, const std::string& title) {
    std::vector<LevelRow> rows = levelRows();
    List list{static_cast<int>(rows.size()), levelRoom};
    std::string status;
    // The Enter that opened this screen must be let go first, or it could start a practice at
    // once.
    waitForKeyRelease();
    for (;;) {
        drawLevels(backdrop, title, rows, list, status);
        KeyText key = endScreenPass();
        if (closes(key)) return;
        list.move(key);
        if (!chooses(key)) continue;
        int level = list.highlighted + 1;
        if (!rows[list.highlighted].reached) {
            status = "Level " + decimal(level) + " is not reached yet";
            continue;
        }
        practise(level);
        if (Platform::closeRequested()) return;
        // The practice may have set a new best, so the rows are built again; their number is the
        // same, so the list keeps its highlight and scroll.
        rows = levelRows();
        status.clear();
        waitForKeyRelease();
    }
}

// ---- installing and removing ---------------------------------------------------

void drawChecking(const Sprite& backdrop, const std::string& name) {
    beginPanelPass(backdrop, "- Level Packs -");
    line(left, 200, "Checking " + printable(name, 50) + " ...");
    line(left, 212, "every level is played with its proof");
    // Ends the pass without asking for a key, so that the message is on screen while the check
    // runs.
    Platform::unlockScreen();
}

// False after a notice of why not.
bool install(const Sprite& backdrop, const std::string& file, Pack::Info& info) {
    std::string name = std::filesystem::path(file).filename().string(), why;
    drawChecking(backdrop, name);
    if (!Packs::install(file, info, why)) {
        // The :: is needed: the using declaration above makes a plain printable the notice
        // screen's. The terminal gets the whole path, the window only the file's name.
        std::fprintf(stderr, "zyndrax: %s: refused: %s\n", ::printable(file).c_str(), why.c_str());
        const std::string lines[] = {"This level pack cannot be installed:", "",
                                     printable(name, 120), "", printable(why, 240)};
        NoticeScreen::show(lines);
        return false;
    }
    // Reinstalling the pack being played replaces files already loaded, so they are loaded again.
    if (info.id == Packs::inUse()) PackChoice::reloadInUse();
    return true;
}

// After asking; the pack in force gives way to the game's own first.
std::string removeAfterAsking(const Entry& e) {
    MenuScreen::Menu ask{{"Keep it", "Remove it"},
                         2,
                         {"Remove the level pack " + e.title + "?",
                          "Its progress, high scores and replays go with it."}};
    if (MenuScreen::run(ask, true) != 2 || Platform::closeRequested()) return "";
    std::string why;
    if (e.id == Packs::inUse() && !PackChoice::choose("", why)) return "Cannot remove it: " + why;
    if (!Packs::remove(e.id, why)) return "Cannot remove it: " + why;
    return "Removed " + e.title;
}

// What a key does to the pack highlighted; true when the list is to be read anew.
bool actOn(const Sprite& backdrop, const KeyText& key, const Entry& e, std::string& status) {
    if (key.isExtended(Scan::del) && !e.id.empty()) {
        status = removeAfterAsking(e);
        return true;
    }
    if (!chooses(key)) return false;
    std::string why;
    if (!PackChoice::choose(e.id, why)) {
        status = "Cannot play it: " + why;
        return true;
    }
    runLevels(backdrop, e.title);
    status.clear();
    return true;
}

// An id no longer listed, such as that of a pack just removed, falls back to the game's own
// levels.
int indexOf(const std::vector<Entry>& packs, const std::string& id) {
    for (size_t i = 0; i < packs.size(); i++)
        if (packs[i].id == id) return static_cast<int>(i);
    return 0;
}

} // namespace

// Each turn of the outer loop installs a waiting file and rebuilds the list; the inner loop draws
// and handles keys until something changes it. The selection is kept as an id, since positions can
// shift between rebuilds.
void run(const Sprite& backdrop, const std::string& handedFile) {
    std::string status, selected = Packs::inUse(), file = handedFile;
    for (;;) {
        Pack::Info info;
        // After a refusal the notice has said why, and the selection and status stay as they were.
        if (!file.empty() && install(backdrop, file, info)) {
            selected = info.id;
            status = "Installed: " + printable(info.title, 48);
        }
        std::vector<Entry> packs = entries();
        List list{static_cast<int>(packs.size()), packRoom, indexOf(packs, selected)};
        // An empty key moves nothing, but scrolls the list to the selected pack before the first
        // drawing.
        list.move({});
        waitForKeyRelease();
        // A file handed over ends this loop and is installed on the next outer turn. When actOn()
        // ends it instead, file is empty and nothing is installed.
        for (file = Platform::takeHandedFile(); file.empty(); file = Platform::takeHandedFile()) {
            drawPacks(backdrop, packs, list, status);
            KeyText key = endScreenPass();
            if (closes(key)) return;
            list.move(key);
            selected = packs[list.highlighted].id;
            if (actOn(backdrop, key, packs[list.highlighted], status)) break;
        }
    }
}

} // namespace PacksScreen

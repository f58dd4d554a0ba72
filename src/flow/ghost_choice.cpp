// The choice of a level's ghost.
#include "ghost_choice.h"

#include "ghost.h"
#include "io/quote.h"
#include "level/loader.h"
#include "menu_screen.h"
#include "notice_screen.h"
#include "race.h"
#include "replay_files.h"
#include "settings.h"
#include "version.h"
#include "world/numbers.h"
#include "world/presentation.h"
#include "world/world.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace GhostChoice {

BoardRecord boardRecord = nullptr;

namespace {

struct File {
    std::string path;
    Replay::Record record;
    bool read = false;
};

File given;

void complain(const std::string& what) {
    std::fprintf(stderr, "zyndrax: %s\n", what.c_str());
}

// A ghost the menu offers, and the menu's line for it.
struct Offer {
    Ghost::Source source;
    std::string label;
};

// What a level can race: its offers, the player's best run of it, and a
// line for the menu's foot about a ghost it cannot.
struct Offers {
    std::vector<Offer> list;
    std::optional<Replay::Record> best;
    std::string refused;
};

std::string fileName() {
    return NoticeScreen::printable(std::filesystem::path(given.path).filename().string(), 36);
}

std::string clockOf(int frames) {
    Splits::Text text;
    return std::string(Splits::clock(text, Splits::seconds(frames)));
}

// A best run that cannot race is named; one that is not there or does not read is not.
std::optional<Replay::Record> bestRun(int level, const std::string& text) {
    Replay::Record best;
    std::string error;
    if (!ReplayFiles::load(ReplayFiles::bestFile(level), best, error)) return {};
    std::string why = Ghost::refusal(best, level, text);
    if (why.empty()) return best;
    complain("your best run of level " + decimal(level) + " cannot be its ghost: " + why);
    return {};
}

// The file is named when it is of this level, or the only level played.
void offerFile(Offers& o, int level, const std::string& text, bool practice) {
    if (!given.read) return;
    std::string why = Ghost::refusal(given.record, level, text);
    if (why.empty()) return o.list.push_back({Ghost::Source::file, "The replay " + fileName()});
    if (!practice && given.record.start.level != level) return;
    complain(printable(given.path) + " cannot be the ghost of level " + decimal(level) + ": " +
             why);
    o.refused = NoticeScreen::printable(fileName() + ": " + why, 60);
}

Offers offersOf(int level, const std::string& text, bool practice) {
    Offers o;
    o.best = bestRun(level, text);
    if (o.best)
        o.list.push_back({Ghost::Source::best, "Your best run, " + clockOf(o.best->frames)});
    offerFile(o, level, text, practice);
    if (boardRecord) o.list.push_back({Ghost::Source::board, "The board's record"});
    if (!o.list.empty()) o.list.push_back({Ghost::Source::none, "No ghost"});
    return o;
}

Ghost::Source remembered(int level) {
    return level >= 1 && level <= lastLevel ? Settings::values().ghosts[level]
                                            : Ghost::Source::best;
}

// The file of the command line is this run's: choosing it leaves the setting.
void remember(int level, Ghost::Source source) {
    if (level < 1 || level > lastLevel || source == Ghost::Source::file) return;
    Settings::Values v = Settings::values();
    v.ghosts[level] = source;
    Settings::change(v);
}

// The file of the command line first, then the one raced last time.
int highlighted(const Offers& o, int level) {
    auto item = [&](Ghost::Source source) {
        for (size_t i = 0; i < o.list.size(); i++)
            if (o.list[i].source == source) return static_cast<int>(i) + 1;
        return 0;
    };
    if (int file = item(Ghost::Source::file)) return file;
    int last = item(remembered(level));
    return last ? last : 1;
}

Ghost::Source ask(const Offers& o, int level) {
    MenuScreen::Menu menu{};
    for (const Offer& offer : o.list) menu.items[menu.itemCount++] = offer.label;
    menu.foot[0] = "Level " + decimal(level) + ": the ghost to race";
    menu.foot[1] = o.refused;
    return o.list[MenuScreen::run(menu, true, highlighted(o, level)) - 1].source;
}

// The chosen ghost's record: the board's is asked for now.
std::optional<Replay::Record> recordOf(Ghost::Source source, const Offers& o, int level,
                                       const std::string& text) {
    if (source == Ghost::Source::best) return o.best;
    if (source == Ghost::Source::file) return given.record;
    if (source != Ghost::Source::board || !boardRecord) return {};
    Replay::Record record;
    std::string why;
    if (boardRecord(level, text, record, why)) return record;
    complain("the board has no record of level " + decimal(level) + " to race: " + why);
    return {};
}

Ghost::Path pathOf(const std::optional<Replay::Record>& record, int level, const std::string& text,
                   const char* whose) {
    Ghost::Path path;
    std::string why;
    if (record && !Ghost::trace(*record, level, text, path, why))
        complain(std::string(whose) + " cannot be the ghost of level " + decimal(level) + ": " +
                 why);
    return path;
}

} // namespace

bool useFile(const std::string& path, std::string& why) {
    given = {path, {}, false};
    given.read = ReplayFiles::load(path, given.record, why);
    return given.read;
}

const Replay::Record* file() {
    return given.read ? &given.record : nullptr;
}

void beforeLevel(bool practice) {
    if (!Presentation::on) return Race::reset();
    int level = progress.currentLevel;
    const std::string& text = LevelLoader::loadedText();
    Offers o = offersOf(level, text, practice);
    Ghost::Source chosen = Ghost::Source::none;
    if (!o.list.empty()) {
        chosen = ask(o, level);
        remember(level, chosen);
    }
    Ghost::Path best = pathOf(o.best, level, text, "your best run");
    Splits::Times bestTimes = Race::timesOf(best);
    bool bestRaced = !best.points.empty();
    Ghost::Path ghost = chosen == Ghost::Source::best
                            ? std::move(best)
                            : pathOf(recordOf(chosen, o, level, text), level, text, "the ghost");
    Race::start(std::move(ghost), bestRaced ? &bestTimes : nullptr);
}

void reset() {
    given = {};
    boardRecord = nullptr;
}

} // namespace GhostChoice

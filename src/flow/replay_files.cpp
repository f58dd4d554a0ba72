// Replays of the player's level attempts.
#include "replay_files.h"

#include "frame.h"
#include "gfx/screenshot.h"
#include "gfx/shapes.h"
#include "gfx/text.h"
#include "io/files.h"
#include "io/paths.h"
#include "io/sha256.h"
#include "io/time_stamp.h"
#include "level/level_lines.h"
#include "level/loader.h"
#include "online.h"
#include "platform/platform.h"
#include "race.h"
#include "settings.h"
#include "status_readout.h"
#include "visual_cues.h"
#include "world/numbers.h"
#include "world/world.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace ReplayFiles {

namespace {

constexpr int fastFrames = 4;
constexpr int endHoldMs = 1500;

std::string levelName(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d", level);
    return name;
}

// As the loader reads it; what is wrong with the file the loader says.
std::string levelText(int level) {
    std::string text, why;
    readFile(levelFileName(level), text, FileKind::level, why);
    return text;
}

bool makeFolder(const std::string& path, std::string& why) {
    std::error_code error;
    fs::create_directories(path, error);
    // Judged by the error, since create_directories also returns false when the folder is already
    // there.
    if (error) why = error.message();
    return !error;
}

void complain(const std::string& what) {
    std::fprintf(stderr, "zyndrax: %s\n", what.c_str());
}

bool digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The time in one of the game's own names, levelNN-OUTCOME-YYYYMMDD-HHMMSS-mmm
// with -2, -3 ... when the moment's name was taken, as "YYYYMMDDHHMMSSmmm"; ""
// for any other name (a friend's replay, say), which pruning never touches.
std::string timeOfOwnName(std::string_view name) {
    if (!name.starts_with("level") || !name.ends_with(Replay::extension)) return {};
    // Leaves NN-OUTCOME-YYYYMMDD-HHMMSS-mmm; the parts are then cut off from the front, and a name
    // that fails at one of them gives an empty string.
    name = name.substr(5, name.size() - 5 - std::string_view(Replay::extension).size());
    size_t dash = name.find('-');
    if (dash == std::string_view::npos || !digits(name.substr(0, dash))) return {};
    name.remove_prefix(dash + 1);
    dash = name.find('-');
    if (dash == std::string_view::npos) return {};
    std::string_view outcome = name.substr(0, dash);
    bool known = false;
    for (auto o : {Replay::Outcome::stopped, Replay::Outcome::complete, Replay::Outcome::destroyed,
                   Replay::Outcome::quit})
        known = known || outcome == Replay::outcomeName(o);
    name.remove_prefix(dash + 1);
    // YYYYMMDD-HHMMSS-mmm, and perhaps -N.
    if (!known || name.size() < 19 || name[8] != '-' || name[15] != '-') return {};
    std::string_view day = name.substr(0, 8), time = name.substr(9, 6), ms = name.substr(16, 3);
    // What follows the 19 characters (8 + 1 + 6 + 1 + 3) is the number a taken name gets, such as
    // -2; it is checked but plays no part in the time.
    std::string_view rest = name.substr(19);
    if (!digits(day) || !digits(time) || !digits(ms)) return {};
    if (!rest.empty() && (rest[0] != '-' || !digits(rest.substr(1)))) return {};
    // Fixed widths, so comparing these strings as text orders them by time.
    return std::string(day) + std::string(time) + std::string(ms);
}

// The game's own ordinary replays, newest first by the time in their names,
// then by the files' times.
std::vector<fs::path> replaysByAge() {
    struct Entry {
        std::string named;
        fs::file_time_type time;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::error_code error;
    // Stepping on with an error code: a folder that cannot be read further ends the listing.
    for (fs::directory_iterator it(folder(), error), end; !error && it != end;
         it.increment(error)) {
        const fs::directory_entry& e = *it;
        // Kept apart from error, so one file that cannot be read does not end the listing; such a
        // file is left out and so never pruned.
        std::error_code unreadable;
        std::string named = timeOfOwnName(e.path().filename().string());
        if (named.empty() || !e.is_regular_file(unreadable)) continue;
        fs::file_time_type time = e.last_write_time(unreadable);
        if (!unreadable) entries.push_back({named, time, e.path()});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.named != b.named) return a.named > b.named;
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    std::vector<fs::path> paths;
    for (const Entry& e : entries) paths.push_back(e.path);
    return paths;
}

// White on black in a box centred at the bottom of the screen.
void drawBoxedLine(std::string_view text, float top) {
    Image& screen = Platform::screen();
    float half = 4.0f * static_cast<float>(text.size());
    fillBox(screen, 396 - half, top, 404 + half, top + 12, opaqueBlack);
    drawText(screen, 400 - half, top + 2, text, opaqueWhite);
}

// Over the frame and its readout: where the replay is, and its keys.
void drawCaption(const Replay::Record& record, int frame, bool paused, bool fast) {
    std::string text = "Replay: level " + decimal(record.start.level) + ", frame " +
                       decimal(frame) + " of " + decimal(record.frames);
    text += paused ? " (paused)" : fast ? " (x4)" : "    ";
    drawBoxedLine("Right held: x4   Space: pause   Escape: end", 454);
    drawBoxedLine(text, 467);
}

// Plays the record's frames, checking the world against its checksums; false
// (saying where) when this game plays them otherwise.
bool play(const Replay::Record& record, std::string& problem) {
    // One turn of the loop is one shown frame: it takes a key, plays no frame when paused, up to
    // four with Right held or else one, then draws the overlays and sleeps out the rest of the
    // time.
    Replay::Playback playback{record};
    bool paused = false;
    int frame = 0;
    FramePacer pacer = FramePacer::start(Settings::values().gameSpeed);
    while (!playback.done()) {
        KeyText key = Platform::nextKey();
        if (key.is(KeyCode::escape) || Platform::closeRequested()) return true;
        if (key.is(' ')) paused = !paused;
        bool fast = Platform::keyHeld(Scan::right);
        Platform::lockScreen();
        // done() is asked before each frame, so fast play stops at the record's end: 10 frames
        // left go 4, 4, 2.
        for (int i = 0; i < (paused ? 0 : fast ? fastFrames : 1) && !playback.done(); i++) {
            runFrame(playback.next());
            Race::afterFrame();
            followMusicCue();
            // Counted before the check, since matches takes the number of frames played, the first
            // being 1.
            frame++;
            if (!playback.matches(frame)) {
                Platform::unlockScreen();
                problem = "it differs from this game at frame " + decimal(frame);
                return false;
            }
            drawWorld();
        }
        StatusReadout::draw();
        VisualCues::draw();
        drawCaption(record, frame, paused, fast);
        Platform::unlockScreen();
        pacer.sleepOutFrame();
    }
    Platform::sleepMs(endHoldMs);
    return true;
}

} // namespace

std::string folder() {
    return Paths::replaysFolder();
}

// A data folder of someone's levels (--data) keeps its bests apart from the
// game's own: its runs never replace them, nor unlock the game's levels.
std::string bestFolder() {
    const std::string& content = Paths::contentFolder();
    if (content.empty()) return folder() + "/best";
    std::error_code failure;
    // Made canonical so that two spellings of one folder share their bests, falling back to the
    // path as given. The first 16 hex digits of its hash name the subfolder.
    std::string where = fs::weakly_canonical(content, failure).string();
    if (failure) where = content;
    return folder() + "/best/" + hexOf(sha256(where)).substr(0, 16);
}

void beginRecording(int speedPercent) {
    // Takes level, score and text from the state the loader left, so it has to come after the load
    // and before the first frame.
    Replay::Start start =
        Replay::startOfLevel(progress.currentLevel, progress.totalScore, LevelLoader::loadedText());
    start.speedPercent = speedPercent;
    Replay::Recorder::begin(start);
}

std::string bestFile(int level) {
    return bestFolder() + "/" + levelName(level) + Replay::extension;
}

bool hasBest(int level) {
    Replay::Record best;
    std::string error;
    // best is looked at only once load has worked. The level number is checked as well as the
    // text, so a file put under another level's name does not count.
    return load(bestFile(level), best, error) && best.outcome == Replay::Outcome::complete &&
           best.start.level == level && Replay::sameLevel(best.start, levelText(level));
}

std::string save(const Replay::Record& record, std::string& why) {
    if (!makeFolder(folder(), why)) return {};
    std::string stem = folder() + "/" + levelName(record.start.level) + "-" +
                       Replay::outcomeName(record.outcome) + "-" + timeStamp(localTimeNow());
    std::string path = createNumberedFile(stem, Replay::extension, Replay::encode(record));
    // errno is read right after the call that set it; another call in between could change it.
    if (path.empty())
        why = errno == EEXIST ? "every name of this moment is taken" : std::strerror(errno);
    return path;
}

bool keepIfBest(const Replay::Record& record) {
    if (record.outcome != Replay::Outcome::complete) return false;
    Replay::Record best;
    std::string error, file = bestFile(record.start.level);
    // A best whose start differs from the new run's, say because the level's file has changed, is
    // not playable any more and gives way to whatever run completes the level.
    bool playable = load(file, best, error) && Replay::difference(best.start, record.start).empty();
    // A run without assists goes before any with them.
    bool plain = record.start.assists == 0;
    // When just one of the two runs is without assists, that one wins; otherwise better decides.
    // Without a playable best the result is not used.
    bool wins = plain != (best.start.assists == 0) ? plain : Replay::better(record, best);
    if (playable && !wins) return false;
    std::string why;
    if (makeFolder(bestFolder(), why) && replaceFile(file, Replay::encode(record), why))
        return true;
    complain("could not save the best replay as " + file + ": " + why);
    return false;
}

void pruneOldReplays(const std::string& keep) {
    std::vector<fs::path> paths = replaysByAge();
    std::error_code error;
    // paths is newest first, so with 53 files those at 50, 51 and 52 go. keep matches by its text,
    // which works because save and the listing both build on folder(). A file that cannot be
    // removed is left for the next time.
    for (size_t i = kept; i < paths.size(); i++)
        if (paths[i] != fs::path(keep)) fs::remove(paths[i], error);
}

void saveRecording() {
    if (!Paths::saving()) return;
    Replay::Record record;
    if (!Replay::Recorder::take(record)) {
        complain("this attempt was too long to keep as a replay");
        return;
    }
    // The steps do not hang on each other: a replay that could not be saved may still become the
    // best. Pruning comes last so that the new file is counted, with keep naming it.
    std::string why, saved = save(record, why);
    if (saved.empty()) complain("could not save the replay in " + folder() + "/: " + why);
    if (keepIfBest(record)) Online::bestMade(record);
    pruneOldReplays(saved);
}

bool load(const std::string& path, Replay::Record& record, std::string& error) {
    std::string bytes;
    if (readFile(path, bytes, FileKind::replay, error)) return Replay::decode(bytes, record, error);
    // The read failed without giving a reason, which is taken as a missing file.
    if (error.empty()) error = "there is no such file";
    return false;
}

Replay::Start startHere(const Replay::Start& recorded) {
    return Replay::startOfLevel(recorded.level, recorded.totalScore, levelText(recorded.level));
}

namespace {

// Shared by both ways of loading and called before them: the loader is given no level number, so
// progress must already hold it.
void setStart(const Replay::Start& start) {
    progress.currentLevel = start.level;
    progress.totalScore = start.totalScore;
    world.graceFrames = start.graceFrames;
    world.random.state = start.randomState;
}

} // namespace

void loadStart(const Replay::Start& start) {
    setStart(start);
    LevelLoader::load(start.assists);
}

std::string loadToPlay(const Replay::Start& start) {
    loadStart(start);
    // Compares with the text the loader kept, not the file read anew, so a file changed in between
    // cannot pass as the one loaded.
    return Replay::difference(
        start, Replay::startOfLevel(start.level, start.totalScore, LevelLoader::loadedText()));
}

std::string loadToPlay(const Replay::Start& start, const std::string& levelText) {
    setStart(start);
    LevelLoader::loadText(levelText);
    // Set here since loadText is not given the assists, as load is.
    world.game.assists = start.assists;
    return Replay::difference(start,
                              Replay::startOfLevel(start.level, start.totalScore, levelText));
}

namespace {

// A ghost that cannot race the replay is named, and the replay plays without.
void raceAgainst(const Replay::Record* ghost, int level) {
    Ghost::Path path;
    std::string why;
    if (ghost && !Ghost::trace(*ghost, level, LevelLoader::loadedText(), path, why))
        complain("the ghost cannot race this replay: " + why);
    // Called with an empty path too, which clears the ghost of an earlier race.
    Race::start(std::move(path), nullptr);
}

} // namespace

int watch(const std::string& path, std::string& problem, const Replay::Record* ghost) {
    Replay::Record record;
    if (!load(path, record, problem)) return 2;
    // Loading comes first: raceAgainst needs the loaded text and the player's starting place, and
    // play needs the world at the attempt's start.
    problem = loadToPlay(record.start);
    if (!problem.empty()) return 3;
    raceAgainst(ghost, record.start.level);
    return play(record, problem) ? 0 : 3;
}

} // namespace ReplayFiles

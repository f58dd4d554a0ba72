// A ghost's path.
#include "ghost.h"

#include "audio/sound.h"
#include "frame.h"
#include "level/loader.h"
#include "world/level_texts.h"
#include "world/numbers.h"
#include "world/world.h"

#include <memory>

namespace Ghost {

namespace {

// What loading and playing a level change outside the world, with the world:
// kept while the ghost's run plays, and put back after it.
struct Kept {
    // A whole World by value, which is why trace puts this on the heap and not on the stack.
    World world;
    Progress progress;
    std::string texts;
};

// Overwrites the global progress and world, so it may run only between trace's saving and
// restoring. The level is loaded with the record's random state and grace frames already set; the
// assists follow, so that the record's replace whatever the load leaves there.
void loadStart(const Replay::Start& start, const std::string& levelText) {
    progress.currentLevel = start.level;
    progress.totalScore = start.totalScore;
    world.graceFrames = start.graceFrames;
    world.random.state = start.randomState;
    LevelLoader::loadText(levelText);
    world.game.assists = start.assists;
}

Point shipNow() {
    return {world.player.x, world.player.y};
}

// The world's checksum costs about as much as a frame: it is taken only where
// the record has one.
bool checked(const Replay::Playback& playback, int frame) {
    // The last frame is checked even off the interval, as done() is already true once its input is
    // taken. Frames between pass unchecked, so a run that strays is caught at the next checksum.
    bool kept = frame % Replay::checksumEvery == 0 || playback.done();
    return !kept || playback.matches(frame);
}

bool play(const Replay::Record& record, Path& path) {
    path.points.clear();
    path.points.reserve(static_cast<size_t>(record.frames) + 1);
    // The start position goes in before any frame, so frame n lands at points[n] and a run of 3
    // frames has 4 points.
    path.points.push_back(shipNow());
    Replay::Playback playback{record};
    for (int frame = 1; !playback.done(); frame++) {
        runFrame(playback.next());
        path.points.push_back(shipNow());
        if (!checked(playback, frame)) return false;
    }
    path.completed = world.game.levelComplete != 0;
    // Matching checksums are not enough: the run must also end in the recorded outcome, read here
    // while the world is still the ghost's.
    return Replay::outcomeNow() == record.outcome;
}

} // namespace

std::string refusal(const Replay::Record& record, int level, const std::string& levelText) {
    const Replay::Start& start = record.start;
    // The level's text decides, not its number; the number only picks the wording.
    if (!Replay::sameLevel(start, levelText))
        return start.level == level
                   ? "it is a run of level " + decimal(level) + " as another level file had it"
                   : "it is a run of level " + decimal(start.level) + ", not of level " +
                         decimal(level);
    std::string differs =
        Replay::difference(start, Replay::startOfLevel(start.level, start.totalScore, levelText));
    if (!differs.empty()) return differs;
    // 96000 frames of 25 ms are 2400 seconds; exactly that many still pass.
    if (record.frames > longestFrames) return "it is longer than the 40 minutes a ghost may be";
    return {};
}

bool trace(const Replay::Record& record, int level, const std::string& levelText, Path& path,
           std::string& why) {
    why = refusal(record, level, levelText);
    // A refused record returns before anything global is touched, so there is nothing to put back.
    if (!why.empty()) return false;
    auto kept = std::make_unique<Kept>();
    kept->world = world;
    kept->progress = progress;
    kept->texts = LevelTexts::all();
    bool same = false;
    {
        // Lives until the end of the block, covering both the load and the run.
        Sound::Unheard unheard;
        loadStart(record.start, levelText);
        same = play(record, path);
    }
    // Put back whether or not the run matched.
    world = kept->world;
    progress = kept->progress;
    LevelTexts::restore(kept->texts);
    if (!same) {
        // play may have stopped partway, so the points gathered up to there are dropped.
        path = {};
        why = "it plays otherwise in this game";
    }
    return same;
}

} // namespace Ghost

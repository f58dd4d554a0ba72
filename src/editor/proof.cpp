// Proving a level.
#include "proof.h"

#include "audio/sound.h"
#include "flow/frame.h"
#include "io/files.h"
#include "level/loader.h"
#include "proof_work.h"
#include "world/checksum.h"
#include "world/numbers.h"

#include <algorithm>
#include <filesystem>

namespace Proof {

namespace {

// Set only while a search is going on; status outlives it, so the outcome can still be read after
// the job is gone.
std::unique_ptr<Job> job;
Status status;

// No time without harm at the start, as on any level but the first of a run.
constexpr int noGrace = 100;

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

void keep(Job& j) {
    std::string why, name = fileName(j.replayPath);
    // Called once the search is over. Each outcome sets progress to 1, and only a found way
    // through writes a file; when that write fails, the reason goes into the message.
    if (!j.result.found) {
        status = {Status::unproven, 1, "Not proven: the autopilot found no way through"};
    } else if (!replaceFile(j.replayPath, Replay::encode(j.record), why)) {
        status = {Status::failed, 1, "Proven, but " + name + " could not be written: " + why};
    } else {
        status = {Status::proven, 1,
                  "Proven: through in " + decimal(j.result.frames) + " frames, kept in " + name};
    }
}

void drop() {
    if (!job) return;
    // The work has to end before the job is freed, because the search may be using it on other
    // threads. The status is left alone.
    Work::end(*job);
    job.reset();
}

} // namespace

void searchSome(Job& j, bool (*timeUp)()) {
    if (j.over) return;
    for (;;) {
        // A stop or the end of a time slice returns with over still false, so a later call goes on
        // from the same search. Without timeUp the loop runs until the search ends or is asked to
        // stop.
        if (j.stopAsked) return;
        if (!j.search->step()) break;
        j.furthest = j.search->furthest();
        if (timeUp && timeUp()) return;
    }
    j.result = j.search->result();
    if (j.result.found) j.record = recordOf(j.start, j.startRecord, j.result.keys);
    // Set last, because poll takes over as the sign that result and record are complete.
    j.over = true;
}

void start(const std::string& text, int level, int levelEnd, const std::string& replayPath) {
    drop();
    world.graceFrames = noGrace;
    world.random = Random{};
    LevelLoader::loadText(text);
    job = std::make_unique<Job>();
    job->settings.level = level;
    job->settings.graceFrames = noGrace;
    job->settings.jobs = Work::threads();
    // Packed only after the grace frames, the random state and the level are set, since recordOf
    // plays the found keys from this very world.
    job->start.pack(world);
    job->startRecord = Replay::startOfLevel(level, 0, text);
    job->replayPath = replayPath;
    // At least 1, so that poll never divides by zero when a level has no length.
    job->levelEnd = std::max(levelEnd, 1);
    job->search = std::make_unique<AutopilotSearch>(job->settings);
    status = {Status::searching, 0, ""};
    Work::begin(*job);
}

Status poll() {
    if (!job) return status;
    if (!job->over) Work::advance(*job);
    double along = job->furthest / job->levelEnd;
    // Held to 1 because the search can get further than levelEnd.
    status.progress = std::clamp(along, 0.0, 1.0);
    if (!job->over) return status;
    // Happens once per search: after drop there is no job, and later calls return the kept status
    // at the top.
    keep(*job);
    drop();
    return status;
}

void stop() {
    drop();
    // Unlike drop alone, this also clears the last outcome back to idle.
    status = {};
}

bool searching() {
    return job != nullptr;
}

Replay::Record recordOf(const PackedWorld& start, const Replay::Start& startRecord,
                        const std::vector<unsigned>& keys) {
    Sound::Unheard unheard;
    start.unpack(world);
    Replay::Record r;
    r.start = startRecord;
    // Keys left over after the run is decided are not played or recorded.
    for (size_t i = 0; i < keys.size() && Replay::outcomeNow() == Replay::Outcome::stopped; i++) {
        FrameInput input{keys[i], {}, false};
        // Equal inputs in a row share one run: keys 4, 4, 4, 0 become a run of 3 frames and a run
        // of 1.
        if (!r.runs.empty() && r.runs.back().input == input)
            r.runs.back().frames++;
        else
            r.runs.push_back({1, input});
        runFrame(input);
        // Counted and summed after the frame has run, so each checksum describes the world at the
        // end of its frame.
        if (++r.frames % Replay::checksumEvery == 0) r.checksums.push_back(worldChecksum(world));
    }
    r.outcome = Replay::outcomeNow();
    r.gems = world.player.gems;
    r.health = world.player.health;
    r.finalChecksum = worldChecksum(world);
    return r;
}

std::string replayPathOf(const std::string& levelPath) {
    std::filesystem::path p(levelPath);
    // Only the last extension is replaced: cave.2.dat gives cave.2.zyr.
    return p.replace_extension(Replay::extension).string();
}

} // namespace Proof

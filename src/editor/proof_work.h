// The proof's search as it runs: its start, the search, and what came of it.
// Where it runs is the build's choice, one file each: on a thread of its own
// with every core (proof_thread.cpp), or in slices between the editor's frames
// on the page's one thread (proof_slices.cpp).
#pragma once

#include "autopilot/autopilot.h"
#include "autopilot/packed_world.h"
#include "level/replay_format.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace Proof {

struct Job {
    AutopilotSettings settings;
    PackedWorld start;
    Replay::Start startRecord;
    std::string replayPath;
    int levelEnd = 1;
    std::unique_ptr<AutopilotSearch> search;
    std::atomic<bool> stopAsked{false}, over{false};
    std::atomic<double> furthest{0};
    AutopilotResult result;
    Replay::Record record;
    std::thread thread;
};

// Searches until the search is over, the job is stopped or timeUp says so
// (never, for nullptr); once over, the result and the record are the job's.
void searchSome(Job& job, bool (*timeUp)());

namespace Work {
// How many threads the search takes: every core, or the page's one.
int threads();
// The search made; it starts.
void begin(Job& job);
// Each poll while it is not over.
void advance(Job& job);
// Once it is over or stopped, before the job goes.
void end(Job& job);
} // namespace Work

} // namespace Proof

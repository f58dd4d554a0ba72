// The verification queue's worker: takes the oldest queued run under a lease,
// plays it and records the verdict while the lease is still its own. A worker
// that dies loses nothing: its lease runs out and another worker takes the
// run; one that finishes late finds the run taken and records nothing.
#pragma once

#include "database.h"
#include "store.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace Verifier {

// A run taken this often without a verdict stops workers (or outlasts their
// leases) and is rejected for it.
constexpr int takesAllowed = 3;

struct Settings {
    std::string worker;    // this worker's id
    int leaseSeconds = 30; // how long a run taken is the worker's alone
    int idleMs = 25;       // how long an empty queue is left before it is looked at again
};

// Wakes a waiting worker before its idle time is out: a run was queued in
// this process, or the worker is to stop.
class Wakeup {
  public:
    void raise();
    void wait(int ms);

  private:
    std::mutex mutex;
    std::condition_variable raised;
    bool pending = false;
};

// The levels' texts a worker has read, by SHA-256.
using LevelTexts = std::map<std::string, std::string>;

enum class Step { verified, idle, failed };
// Verifies the next queued run, if one waits; on the thread of Verification::start.
Step once(Db::Connection& c, const Settings& settings, LevelTexts& texts);

// Verifies runs until stop is set.
void work(Db::Pool& pool, const Settings& settings, const std::atomic<bool>& stop, Wakeup& wakeup);

// A worker's id: the machine, the process and a random part.
std::string workerId();

} // namespace Verifier

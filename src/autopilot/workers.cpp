// The worker threads. A round ends when its last task returns, not when every
// thread has looked in: a thread the machine runs late, or not at all in that
// round, holds nobody up. Between rounds, which follow one another closely, a
// thread spins a little before it sleeps, as waking a sleeping thread takes
// longer than most tasks.
#include "workers.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto spinFor = std::chrono::microseconds(200);

// Spins until done() or the spin's time is up; whether done() came true.
template <class Done> bool spinUntil(Done done) {
    auto until = Clock::now() + spinFor;
    for (int i = 0;; i++) {
        if (done()) return true;
        if (i % 64 == 63 && Clock::now() > until) return false;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
}

} // namespace

Workers::Workers(int threads) {
    for (int i = 1; i < threads; i++) this->threads.emplace_back([this] { serve(); });
}

Workers::~Workers() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        closing = true;
        round++;
    }
    started.notify_all();
    for (std::thread& t : threads) t.join();
}

int Workers::machineThreads() {
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

void Workers::run(int n, const std::function<void(int)>& work) {
    int64_t now;
    {
        std::lock_guard<std::mutex> lock(mutex);
        task = &work;
        count = n;
        done = 0;
        now = ++round;
        next = static_cast<uint64_t>(now) << 32;
    }
    started.notify_all();
    takeTasks(now, work, n);
    if (spinUntil([&] { return done == n; })) return;
    std::unique_lock<std::mutex> lock(mutex);
    finished.wait(lock, [&] { return done == n; });
}

// False when the workers close.
bool Workers::waitForRound(int64_t& seen, const std::function<void(int)>*& work, int& tasks) {
    spinUntil([&] { return round != seen; });
    std::unique_lock<std::mutex> lock(mutex);
    started.wait(lock, [&] { return round != seen; });
    if (closing) return false;
    seen = round;
    work = task;
    tasks = count;
    return true;
}

void Workers::serve() {
    int64_t seen = 0;
    const std::function<void(int)>* work = nullptr;
    int tasks = 0;
    while (waitForRound(seen, work, tasks)) takeTasks(seen, *work, tasks);
}

// Tasks are claimed a few at a time, fewer as the round's end nears: claiming
// them one by one, threads whose tasks take a few microseconds (short levels)
// queue for the counter more than they work.
void Workers::takeTasks(int64_t inRound, const std::function<void(int)>& work, int tasks) {
    const uint64_t first = static_cast<uint64_t>(inRound) << 32;
    const uint64_t last = first + static_cast<uint64_t>(tasks);
    uint64_t claim = next;
    while (claim >= first && claim < last) {
        uint64_t end =
            std::min(last, claim + 1 + (last - claim) / static_cast<uint64_t>(4 * size()));
        if (!next.compare_exchange_weak(claim, end)) continue;
        for (uint64_t i = claim; i < end; i++) work(static_cast<int>(i - first));
        int claimed = static_cast<int>(end - claim);
        if (done.fetch_add(claimed) + claimed == tasks) {
            std::lock_guard<std::mutex> lock(mutex);
            finished.notify_one();
        }
        claim = next;
    }
}

// The verification queue's worker.
#include "verifier.h"

#include "random_ids.h"
#include "times.h"
#include "verification.h"

#include <cstdio>
#include <unistd.h>

namespace Verifier {

void Wakeup::raise() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, so a raise() that comes before wait() is kept for it instead of
        // being lost.
        pending = true;
    }
    raised.notify_all();
}

void Wakeup::wait(int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    // Returns at once when pending is already set; a spurious wakeup finds it false and goes on
    // waiting. Several raises before one wait count as one.
    raised.wait_for(lock, std::chrono::milliseconds(ms), [&] { return pending; });
    pending = false;
}

std::string workerId() {
    char host[256] = {};
    // The array starts zeroed and its last byte is not offered, so a name cut short still ends in
    // a zero.
    gethostname(host, sizeof host - 1);
    return std::string(host) + ":" + std::to_string(getpid()) + ":" +
           RandomIds::make().substr(0, 8);
}

namespace {

void say(long long id, const Store::Verdict& v) {
    if (v.verified)
        std::printf("zyndrax-board: run %lld verified: %d frames, %d gems, %d health, score %lld\n",
                    id, v.frames, v.gems, v.health, v.score);
    else
        std::printf("zyndrax-board: run %lld rejected: %s\n", id, v.reason.c_str());
    std::fflush(stdout);
}

Store::Verdict rejected(const std::string& reason) {
    Store::Verdict v;
    v.reason = reason;
    return v;
}

// The pointer leads into the map, whose entries stay where they are when others are added. A text
// that could not be read gives nullptr and is not kept, so the next call asks the database again.
const std::string* levelText(Db::Connection& c, const std::string& sha, LevelTexts& texts) {
    auto found = texts.find(sha);
    if (found != texts.end()) return &found->second;
    std::string text;
    if (!Store::levelText(c, sha, text)) return nullptr;
    return &texts.emplace(sha, std::move(text)).first->second;
}

// The verdict on a run taken, or false when the database failed.
bool judge(Db::Connection& c, const Store::Taken& taken, LevelTexts& texts, Store::Verdict& v) {
    // With 3 takes allowed, the fourth is rejected without playing. That is a verdict too, hence
    // true: once() records it and the run is settled.
    if (taken.takes > takesAllowed) {
        v = rejected("it could not be verified in " + std::to_string(takesAllowed) + " tries");
        return true;
    }
    bool failed = false;
    std::optional<Store::Run> run = Store::run(c, taken.runId, failed);
    std::string bytes;
    if (!run || !Store::replay(c, taken.runId, bytes, failed)) return false;
    const std::string* text = levelText(c, run->levelSha, texts);
    if (!text) return false;
    v = Verification::playBytes(bytes, *text);
    return true;
}

} // namespace

Step once(Db::Connection& c, const Settings& settings, LevelTexts& texts) {
    long long now = Times::nowMs();
    bool failed = false;
    // The lease ends at a time in milliseconds: 30 seconds add 30000 to now.
    std::optional<Store::Taken> taken =
        Store::take(c, settings.worker, now, now + settings.leaseSeconds * 1000ll, failed);
    if (!taken) return failed ? Step::failed : Step::idle;
    Store::Verdict verdict;
    if (!judge(c, *taken, texts, verdict)) return Step::failed;
    // The time is read again because playing may have taken seconds, and finish() is to judge the
    // lease by the present time.
    switch (Store::finish(c, *taken, verdict, Times::nowMs())) {
    case Store::Finished::recorded:
        say(taken->runId, verdict);
        return Step::verified;
    case Store::Finished::lost:
        // The lease ran out meanwhile: the run is the worker's that holds it now.
        std::printf("zyndrax-board: run %lld was taken over by another worker\n", taken->runId);
        // A lost run counts as verified so that work() goes on to the next one without waiting.
        return Step::verified;
    case Store::Finished::failed:
        break;
    }
    return Step::failed;
}

void work(Db::Pool& pool, const Settings& settings, const std::atomic<bool>& stop, Wakeup& wakeup) {
    LevelTexts texts;
    bool complained = false;
    while (!stop) {
        std::string why;
        Db::Pool::Lease c = pool.borrow(why);
        Step step = c ? once(*c, settings, texts) : Step::failed;
        // Only the first of a row of failures is reported; a pass that does not fail sets
        // complained back, so a later failure is reported again.
        if (step == Step::failed && !complained)
            std::fprintf(stderr, "zyndrax-board: the verifier cannot use the database%s%s\n",
                         why.empty() ? "" : ": ", why.c_str());
        complained = step == Step::failed;
        // After a run the queue is looked at again at once, so a backlog is worked off without
        // pauses. A failure waits a second, an empty queue idleMs, and raise() cuts either short,
        // after which stop is checked.
        if (step != Step::verified) wakeup.wait(step == Step::failed ? 1000 : settings.idleMs);
    }
}

} // namespace Verifier

// Rate limits.
#include "rate_limits.h"

#include <algorithm>
#include <cmath>

double RateLimits::levelNow(const Charge& charge, double now) {
    auto found = buckets.find(charge.key);
    if (found == buckets.end()) return charge.rule.burst;
    double refill = (now - found->second.at) * charge.rule.perMinute / 60;
    return std::min(charge.rule.burst, found->second.level + std::max(0.0, refill));
}

void RateLimits::makeRoom(double now) {
    if (now - sweptAt < 1) return;
    sweptAt = now;
    for (auto it = buckets.begin(); it != buckets.end();)
        it = it->second.fullAt <= now ? buckets.erase(it) : std::next(it);
}

// Two passes under one lock: the first only finds the longest wait, the second takes, so a refusal
// takes from no bucket.
bool RateLimits::allow(const std::vector<Charge>& charges, double now, int& retryAfter) {
    std::lock_guard<std::mutex> lock(mutex);
    double wait = 0;
    for (const Charge& c : charges) {
        if (c.rule.perMinute <= 0) continue;
        double level = levelNow(c, now);
        // A level of 0.25 at 30 a minute lacks 0.75, so the wait is 0.75 * 60 / 30 = 1.5 seconds,
        // rounded up to 2 for the caller.
        if (level < 1) wait = std::max(wait, (1 - level) * 60 / c.rule.perMinute);
    }
    // Each charge is counted as a new bucket, even when its key is known, so the table cannot pass
    // its capacity.
    if (wait == 0 && buckets.size() + charges.size() > bucketCapacity) makeRoom(now);
    if (wait == 0 && buckets.size() + charges.size() > bucketCapacity) wait = 60;
    if (wait > 0) {
        retryAfter = static_cast<int>(std::ceil(wait));
        return false;
    }
    for (const Charge& c : charges) {
        if (c.rule.perMinute <= 0) continue;
        double level = levelNow(c, now) - 1;
        buckets[c.key] = {level, now, now + (c.rule.burst - level) * 60 / c.rule.perMinute};
    }
    return true;
}

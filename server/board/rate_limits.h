// Rate limits per player and per address: a bucket of so many actions for
// each, filled again at a steady rate. The buckets of one process are kept in
// memory, at most so many of them: each serve process limits on its own.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class RateLimits {
  public:
    struct Rule {
        double perMinute; // 0: no limit
        double burst;     // what a full bucket holds
    };
    struct Charge {
        std::string key;
        Rule rule;
    };
    static constexpr size_t bucketCapacity = 100000;

    // Whether every one of the charges may be taken at the time now (in
    // seconds): then each is taken from its bucket; otherwise none is, and
    // retryAfter says how many seconds until they could be.
    bool allow(const std::vector<Charge>& charges, double now, int& retryAfter);

  private:
    struct Bucket {
        double level, at;
        double fullAt; // when it holds a full burst again, as good as no bucket
    };
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    double sweptAt = -1; // a full table is swept once a second at most

    double levelNow(const Charge& charge, double now);
    void makeRoom(double now);
};

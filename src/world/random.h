// The game's one random source: uniform in [0, 1), never seeded from the clock,
// so every run on every machine draws the same sequence. Its state is part of
// the world and travels with every snapshot.
#pragma once

#include <cstdint>

struct Random {
    uint64_t state = 0;
};

// The next number in [0, 1), from the top 53 bits of a splitmix64 step.
double nextRandom(Random& random);

// The game's one random source.
#include "random.h"

double nextRandom(Random& random) {
    uint64_t z = (random.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // A double holds 53 bits exactly, so nothing rounds up to 1.0 here.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

// Checksums: 64-bit FNV-1a hashes of bytes, of pictures and of the world.
#pragma once

#include "sprite.h"
#include "world.h"

#include <cstdint>
#include <string_view>

struct Checksum {
    uint64_t value = 0xcbf29ce484222325ull;

    void bytes(const void* data, size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; i++) value = (value ^ p[i]) * 0x100000001b3ull;
    }
    void text(std::string_view s) { bytes(s.data(), s.size()); }
    template <class Plain> void add(const Plain& v) { bytes(&v, sizeof v); }
};

inline uint64_t checksumOf(std::string_view bytes) {
    Checksum c;
    c.text(bytes);
    return c.value;
}

// A picture's size and pixels: as its indexing found it, or worked out now for
// one not indexed.
uint64_t pictureChecksum(const Sprite& picture);
// Worked out now, as indexing keeps it.
uint64_t pixelsChecksum(const Sprite& picture);

// Everything of a world that play reads on (forEachPlayField, forEachPool): the
// game state, the ship, the counters, the random source and every field of
// every live record, by value. Two worlds with the same checksum play on alike
// (dead slots do not count).
uint64_t worldChecksum(const World& w);

// Packed worlds.
#include "packed_world.h"

#include <cstring>
#include <utility>

namespace {

// A part of the world not worth keeping: the slots of a pool beyond its count.
struct Hole {
    size_t from, to;
};

} // namespace

void PackedWorld::pack(const World& w) {
    const auto* base = reinterpret_cast<const unsigned char*>(&w);
    Hole holes[poolCount];
    int holeCount = 0;
    forEachPool(w, [&](const char*, const auto& pool) {
        auto at = [&](const auto* p) { return reinterpret_cast<const unsigned char*>(p) - base; };
        holes[holeCount++] = {size_t(at(pool.items + pool.count)),
                              size_t(at(pool.items + pool.capacity))};
    });
    // In memory order (the pools' order in the record, as forEachPool visits them).
    for (int i = 1; i < holeCount; i++)
        for (int j = i; j > 0 && holes[j].from < holes[j - 1].from; j--)
            std::swap(holes[j], holes[j - 1]);
    bytes.clear();
    pieceCount = 0;
    size_t from = 0;
    auto keep = [&](size_t to) {
        pieces[pieceCount++] = {from, to - from};
        bytes.insert(bytes.end(), base + from, base + to);
    };
    for (int i = 0; i < holeCount; i++) {
        keep(holes[i].from);
        from = holes[i].to;
    }
    keep(sizeof(World));
}

void PackedWorld::unpack(World& w) const {
    auto* base = reinterpret_cast<unsigned char*>(&w);
    size_t at = 0;
    for (int i = 0; i < pieceCount; i++) {
        std::memcpy(base + pieces[i].offset, bytes.data() + at, pieces[i].size);
        at += pieces[i].size;
    }
}

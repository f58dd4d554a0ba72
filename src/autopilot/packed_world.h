// A world kept compactly: everything but the unused slots of its pools, which is
// a tenth of the world in most levels. Packing and unpacking are the autopilot's
// cheap world copies.
#pragma once

#include "world/world.h"

#include <cstddef>
#include <vector>

class PackedWorld {
  public:
    void pack(const World& w);
    // Gives w every byte the packed world had, but the unused slots of its pools.
    void unpack(World& w) const;

  private:
    struct Piece {
        size_t offset, size; // in the world
    };
    static constexpr int pieceCapacity = poolCount + 1; // around and between the pools
    Piece pieces[pieceCapacity];
    int pieceCount = 0;
    std::vector<unsigned char> bytes;
};

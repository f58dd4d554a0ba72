// Checksums.
#include "checksum.h"

#include <type_traits>

namespace {

// Adds one field of a record: numbers by their bytes, texts and arrays whole.
struct FieldSum {
    Checksum& sum;

    template <class V> void operator()(const char*, const V& v) const {
        if constexpr (std::is_same_v<V, std::string_view>) {
            // Eight bytes on every machine, 32-bit ones (WebAssembly) too.
            sum.add(static_cast<uint64_t>(v.size()));
            sum.text(v);
        } else {
            sum.add(v);
        }
    }
};

void addGameState(Checksum& sum, const GameState& g) {
    sum.add(g.quitRequested), sum.add(g.levelComplete), sum.add(g.gameOver);
    sum.add(g.frameCount), sum.add(g.cameraX), sum.add(g.heldKeys);
    sum.add(g.frameKey.length), sum.bytes(g.frameKey.bytes, sizeof g.frameKey.bytes);
}

} // namespace

uint64_t pictureChecksum(const Sprite& picture) {
    Checksum sum;
    sum.add(picture.width), sum.add(picture.height);
    sum.bytes(picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
    return sum.value;
}

uint64_t worldChecksum(const World& w) {
    Checksum sum;
    FieldSum field{sum};
    addGameState(sum, w.game);
    fields(w.player, field);
    sum.add(w.graceFrames), sum.add(w.sound.lastFireSoundFrame), sum.add(w.random.state);
    forEachPool(w, [&](const char*, const auto& pool) {
        sum.add(pool.count);
        for (const auto& record : pool) fields(record, field);
    });
    return sum.value;
}

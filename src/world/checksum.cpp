// Checksums.
#include "checksum.h"

#include <type_traits>

namespace {

// Adds one field: numbers by their bytes, texts and arrays whole, records field
// by field.
struct FieldSum {
    Checksum& sum;

    template <class V> void operator()(const char*, const V& v) const {
        if constexpr (requires { fields(v, *this); }) {
            fields(v, *this);
        } else if constexpr (std::is_same_v<V, std::string_view>) {
            // Eight bytes on every machine, 32-bit ones (WebAssembly) too.
            sum.add(static_cast<uint64_t>(v.size()));
            sum.text(v);
        } else {
            sum.add(v);
        }
    }
};

} // namespace

uint64_t pictureChecksum(const Sprite& picture) {
    return picture.index.made ? picture.index.checksum : pixelsChecksum(picture);
}

uint64_t pixelsChecksum(const Sprite& picture) {
    Checksum sum;
    sum.add(picture.width), sum.add(picture.height);
    sum.bytes(picture.pixels.data(), picture.pixels.size() * sizeof(uint32_t));
    return sum.value;
}

uint64_t worldChecksum(const World& w) {
    Checksum sum;
    FieldSum field{sum};
    forEachPlayField(w, field);
    forEachPool(w, [&](const char*, const auto& pool) {
        sum.add(pool.count);
        for (const auto& record : pool) fields(record, field);
    });
    return sum.value;
}

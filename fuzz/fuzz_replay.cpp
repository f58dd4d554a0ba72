// The replay reader on any bytes: as they are, and with the hash that ends a
// file made right, so that the fuzzer gets past it to every field. A file read
// whole writes back the same bytes, in this game's format; one of the older
// format writes a file of this one, which reads back the same.
#include "fuzz_support.h"
#include "level/replay_format.h"
#include "world/checksum.h"

#include <cstdlib>

namespace {

void decodes(const std::string& bytes) {
    Replay::Record record;
    std::string error;
    if (!Replay::decode(bytes, record, error)) {
        if (error.empty() || !record.runs.empty()) std::abort();
        return;
    }
    std::string again = Replay::encode(record);
    bool older = bytes.size() > 9 && bytes[8] != Replay::formatVersion;
    if (!older && again != bytes) std::abort();
    Replay::Record back;
    if (!Replay::decode(again, back, error) || Replay::encode(back) != again) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes = textOf(data, size);
    decodes(bytes);
    if (bytes.size() < 8) return 0;
    bytes.resize(bytes.size() - 8);
    uint64_t hash = checksumOf(bytes);
    for (int i = 0; i < 8; i++) bytes += static_cast<char>(hash >> (8 * i));
    decodes(bytes);
    return 0;
}

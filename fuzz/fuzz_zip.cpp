// The zip reader on any bytes, and on them as a level pack: whatever reads
// writes back as an archive that reads back the same.
#include "fuzz_support.h"
#include "io/zip.h"
#include "level/pack.h"

#include <cstdlib>

namespace {

// Entries up to this size are unpacked (a pack checks its bounds before), and
// written again up to this much in all.
constexpr size_t largest = 1 << 20, rewritten = 64 << 10;

void readsBackTheSame(const std::vector<Zip::File>& files) {
    std::string archive = Zip::write(files), why;
    std::vector<Zip::Entry> entries;
    if (!Zip::readDirectory(archive, entries, why) || entries.size() != files.size()) std::abort();
    for (size_t i = 0; i < files.size(); i++) {
        std::string bytes;
        if (!Zip::extract(archive, entries[i], bytes, why) || bytes != files[i].bytes ||
            entries[i].name != files[i].name)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string archive = textOf(data, size), why;
    std::vector<Zip::Entry> entries;
    if (Zip::readDirectory(archive, entries, why)) {
        std::vector<Zip::File> files;
        size_t total = 0;
        for (const Zip::Entry& e : entries) {
            std::string bytes;
            if (e.size > largest || !Zip::extract(archive, e, bytes, why)) continue;
            if (bytes.size() != e.size) std::abort();
            total += bytes.size();
            files.push_back({e.name, bytes});
        }
        if (total <= rewritten) readsBackTheSame(files);
    } else if (why.empty() || !entries.empty()) {
        std::abort();
    }
    Pack::Contents pack;
    why.clear();
    if (!Pack::read(archive, pack, why) && (why.empty() || !pack.files.empty())) std::abort();
    return 0;
}

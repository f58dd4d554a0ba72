// What the fuzz targets share.
#include "fuzz_support.h"

#include "common/headless_game.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Keeps state that outlives a single input: a flag lets the game start only once per process, and
// the scratch folder is made on first use and then reused, so a later input overwrites the file of
// the same name.
void startFuzzedGame() {
    static bool started = false;
    if (started) return;
    started = true;
    std::filesystem::current_path(ZYNDRAX_SOURCE_DIR);
    startHeadlessGame();
}

namespace {

char folder[4096]; // the scratch folder, made at the first input that needs it

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

const char* scratchFolder() {
    if (folder[0]) return folder;
    std::string pattern = (std::filesystem::temp_directory_path() / "zyndrax-fuzz-XXXXXX").string();
    if (pattern.size() >= sizeof folder || !mkdtemp(pattern.data())) std::abort();
    // copy() adds no terminating zero; the static array's own zeros end the path, which is why the
    // check above leaves a byte free.
    pattern.copy(folder, pattern.size());
    std::atexit(removeFolder);
    return folder;
}

} // namespace

std::string scratchFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = std::string(scratchFolder()) + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ag {

struct SongFile {
    std::string file_name;
    std::vector<uint8_t> bytes;
};

// The game's tunes as FastTracker 2 modules.
std::vector<SongFile> make_songs();

} // namespace ag

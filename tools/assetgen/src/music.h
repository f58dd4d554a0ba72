#pragma once

#include "xm.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ag {

struct SongFile {
    std::string file_name;
    std::vector<uint8_t> bytes;
};

struct SongModule {
    std::string file_name;
    xm::Module module;
};

// The game's tunes, composed.
std::vector<SongModule> compose_songs();
// The game's tunes as FastTracker 2 modules.
std::vector<SongFile> make_songs();

} // namespace ag

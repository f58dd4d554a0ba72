#pragma once

#include <filesystem>

namespace ag {

// Writes sound/fx/{bonus,explode,fire,hit}.mp3 below `out`.
void write_sfx(const std::filesystem::path& out);

} // namespace ag

#pragma once

#include <filesystem>
#include <vector>

namespace ag {

inline constexpr int kSampleRate = 44100;

// 16-bit mono PCM WAV; samples are in -1..1.
void save_wav(const std::vector<double>& samples, const std::filesystem::path& path);

// Writes a temporary WAV beside `mp3`, encodes it with lame and removes the WAV again.
void save_mp3(const std::vector<double>& samples, const std::filesystem::path& mp3);

} // namespace ag

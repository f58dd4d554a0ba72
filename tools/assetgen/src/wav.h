#pragma once

#include <filesystem>
#include <vector>

namespace ag {

inline constexpr int kSampleRate = 44100;

// 16-bit PCM WAV; samples are in -1..1, interleaved when there are two channels.
void save_wav(const std::vector<double>& samples, const std::filesystem::path& path,
              int channels = 1);

// Writes a temporary WAV beside `mp3`, encodes it with lame and removes the WAV again.
void save_mp3(const std::vector<double>& samples, const std::filesystem::path& mp3);

} // namespace ag

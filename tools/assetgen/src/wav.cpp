/*
 * Writes samples as 16-bit PCM WAV, header fields first and then the clamped data, and makes MP3s
 * by passing such a file to the external lame encoder, with failures thrown as std::runtime_error.
 */
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace ag {
namespace {

// Low byte first, as RIFF requires whatever the host's byte order: 44100 in 4 bytes goes out as 44
// AC 00 00.
void put(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string quoted(const std::filesystem::path& p) {
    std::string s = p.string();
    s.insert(s.begin(), '\'');
    s.push_back('\'');
    return s;
}

} // namespace

void save_wav(const std::vector<double>& samples, const std::filesystem::path& path, int channels) {
    std::ofstream f(path, std::ios::binary);
    const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
    put(f, 36 + data_size, 4);
    f.write("WAVEfmt ", 8);
    put(f, 16, 4);
    put(f, 1, 2);
    put(f, static_cast<uint32_t>(channels), 2);
    put(f, kSampleRate, 4);
    put(f, static_cast<uint32_t>(kSampleRate * 2 * channels), 4);
    put(f, static_cast<uint32_t>(2 * channels), 2);
    put(f, 16, 2);
    f.write("data", 4);
    put(f, data_size, 4);
    for (double s : samples) {
        // Clamping keeps loud samples from wrapping in the int16_t cast: 1.2 becomes 32767, not a
        // negative value.
        const long v = std::clamp(std::lround(s * 32767.0), -32767L, 32767L);
        put(f, static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
    }
    if (!f) throw std::runtime_error("cannot write " + path.string());
}

void save_mp3(const std::vector<double>& samples, const std::filesystem::path& mp3) {
    std::filesystem::path wav = mp3;
    wav.replace_extension(".tmp.wav");
    // The stream closes on return, so lame reads a flushed file.
    save_wav(samples, wav);
    // Constant bit rate, no ReplayGain scan and no ID3 tag: the same input gives the same bytes.
    std::string cmd = "lame --quiet --noreplaygain -m m -b 128 ";
    cmd += quoted(wav);
    cmd += ' ';
    cmd += quoted(mp3);
    const int rc = std::system(cmd.c_str());
    // Removed before rc is tested, so a failed encode leaves no temporary behind.
    std::filesystem::remove(wav);
    if (rc != 0)
        throw std::runtime_error("lame failed for " + mp3.string() + " (is lame installed?)");
}

} // namespace ag

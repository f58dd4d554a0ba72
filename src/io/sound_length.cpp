// The lengths of sounds.
#include "sound_length.h"

#include <cstdint>
#include <cstring>

namespace {

unsigned byteAt(std::string_view f, size_t i) {
    return i < f.size() ? static_cast<unsigned char>(f[i]) : 0;
}

uint32_t little(std::string_view f, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++) v |= static_cast<uint32_t>(byteAt(f, at + i)) << (8 * i);
    return v;
}

// The data chunk's bytes over the bytes a second takes.
SoundLength wavLength(std::string_view f) {
    double perSecond = 0, data = 0;
    for (size_t at = 12; at + 8 <= f.size();) {
        uint32_t size = little(f, at + 4, 4);
        if (std::memcmp(f.data() + at, "fmt ", 4) == 0) perSecond = little(f, at + 16, 4);
        if (std::memcmp(f.data() + at, "data", 4) == 0) data += size;
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return {SoundKind::wav, perSecond > 0 ? data / perSecond : 0};
}

// An MPEG audio frame's header at i: its length in bytes and its samples, or 0.
struct Frame {
    size_t bytes;
    int samples, rate;
};

Frame frameAt(std::string_view f, size_t i) {
    unsigned b1 = byteAt(f, i + 1), b2 = byteAt(f, i + 2);
    if (byteAt(f, i) != 0xFF || (b1 & 0xE0) != 0xE0) return {};
    unsigned version = b1 >> 3 & 3, layer = b1 >> 1 & 3, bitrateIndex = b2 >> 4,
             rateIndex = b2 >> 2 & 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return {};
    static constexpr int rates[3] = {44100, 48000, 32000};
    // Kilobits a second by layer, for MPEG-1 and for MPEG-2 and 2.5.
    static constexpr int mpeg1[3][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}};
    static constexpr int mpeg2[3][15] = {
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}};
    bool one = version == 3;
    int rate = rates[rateIndex] >> (one ? 0 : version == 2 ? 1 : 2);
    int row = static_cast<int>(layer) - 1; // layer III first
    int kbps = (one ? mpeg1 : mpeg2)[row][bitrateIndex];
    int padding = b2 >> 1 & 1;
    if (row == 2) // layer I: slots of 4 bytes
        return {static_cast<size_t>((12 * kbps * 1000 / rate + padding) * 4), 384, rate};
    int samples = row == 0 && !one ? 576 : 1152;
    return {static_cast<size_t>(samples / 8 * kbps * 1000 / rate + padding), samples, rate};
}

// An ID3v2 tag at the start: its ten bytes and the size its header gives.
size_t tagLength(std::string_view f) {
    if (f.size() < 10 || std::memcmp(f.data(), "ID3", 3) != 0) return 0;
    size_t size = 0;
    for (int i = 6; i < 10; i++) size = size << 7 | (byteAt(f, i) & 0x7F);
    return 10 + size;
}

SoundLength mp3Length(std::string_view f) {
    double seconds = 0;
    for (size_t i = tagLength(f); i + 4 <= f.size();) {
        Frame frame = frameAt(f, i);
        if (frame.bytes < 4) {
            i++; // the decoder looks for the next frame
            continue;
        }
        seconds += static_cast<double>(frame.samples) / frame.rate;
        i += frame.bytes;
    }
    return {SoundKind::mp3, seconds};
}

} // namespace

SoundLength soundLength(std::string_view f) {
    if (f.empty()) return {SoundKind::empty, 0};
    if (f.size() >= 12 && std::memcmp(f.data(), "RIFF", 4) == 0 &&
        std::memcmp(f.data() + 8, "WAVE", 4) == 0)
        return wavLength(f);
    SoundLength mp3 = mp3Length(f);
    if (mp3.seconds > 0) return mp3;
    return {SoundKind::unknown, 0};
}

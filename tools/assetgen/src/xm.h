#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// FastTracker 2 extended module (.xm, version 1.04) data and writer.
namespace ag::xm {

inline constexpr uint8_t kKeyOff = 97;

struct Cell {
    uint8_t note = 0; // 1 = C-0 ... 96 = B-7, kKeyOff
    uint8_t instrument = 0;
    uint8_t volume = 0; // volume column byte; 0x10 + v sets volume v (0..64)
    uint8_t effect = 0;
    uint8_t param = 0;
};

class Pattern {
  public:
    Pattern(int rows, int channels);
    int rows() const { return rows_; }
    int channels() const { return channels_; }
    Cell& at(int row, int channel) { return cells_[size_t(row * channels_ + channel)]; }
    const Cell& at(int row, int channel) const { return cells_[size_t(row * channels_ + channel)]; }

  private:
    int rows_, channels_;
    std::vector<Cell> cells_;
};

struct Envelope {
    std::vector<std::pair<uint16_t, uint16_t>> points; // (tick, value 0..64), at most 12
    int sustain = -1;
};

struct Sample {
    std::string name;
    std::vector<int16_t> data;
    uint32_t loop_start = 0, loop_length = 0; // in sample frames; length 0 means no loop
    uint8_t volume = 64;
    int8_t finetune = 0;
    int8_t relative_note = 0;
    uint8_t panning = 128;
};

struct Instrument {
    std::string name;
    Sample sample;
    Envelope volume;
    uint16_t fadeout = 0;
    uint8_t vibrato_sweep = 0, vibrato_depth = 0, vibrato_rate = 0;
};

struct Module {
    std::string name;
    int channels = 8;
    uint16_t speed = 6; // ticks per row
    uint16_t bpm = 125;
    uint16_t restart = 0;
    std::vector<uint8_t> order;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

std::vector<uint8_t> encode(const Module& m);

// Playing time of one pass through the order list (the songs use no tempo effects).
double duration_seconds(const Module& m);

// Sets relative note and finetune so that note C-4 plays the sample at `rate` frames per second.
void tune(Sample& s, double rate);

} // namespace ag::xm

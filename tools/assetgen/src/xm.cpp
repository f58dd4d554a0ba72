/*
 * Turns a Module held in memory into the bytes of an .xm file, and works out playing time and
 * sample tuning for it. encode drives everything: it checks the order list, then appends header,
 * patterns and instruments, in that order, to one Writer whose buffer becomes the result. The
 * Writer functions only append and never go back to patch a length, so each size field is a
 * constant or is computed before its data. Input that breaks a checked limit throws runtime_error,
 * and no partial file is returned.
 */
#include "xm.h"

#include <cmath>
#include <stdexcept>

namespace ag::xm {
namespace {

class Writer {
  public:
    void u8(uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    // Low byte first, so 0x0104 goes out as 04 01; u32 builds on this and puts its low half first
    // too.
    void u16(uint32_t v) {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Cuts or pads to exactly width bytes, which keeps the fields after it at their fixed offsets.
    void text(const std::string& s, size_t width, char pad = '\0') {
        for (size_t i = 0; i < width; ++i) u8(static_cast<uint8_t>(i < s.size() ? s[i] : pad));
    }
    void zeros(size_t n) { out.insert(out.end(), n, 0); }
    std::vector<uint8_t> out;
};

void write_header(Writer& w, const Module& m) {
    w.text("Extended Module: ", 17);
    w.text(m.name, 20);
    w.u8(0x1A);
    w.text("Zyndrax assetgen", 20, ' ');
    w.u16(0x0104);
    // 4 bytes for this field, 16 for the eight 16-bit fields after it and 256 for the order table
    // make 276.
    w.u32(276); // header size, counted from this field
    w.u16(static_cast<uint32_t>(m.order.size()));
    w.u16(m.restart);
    w.u16(static_cast<uint32_t>(m.channels));
    w.u16(static_cast<uint32_t>(m.patterns.size()));
    w.u16(static_cast<uint32_t>(m.instruments.size()));
    w.u16(1); // linear frequency table
    w.u16(m.speed);
    w.u16(m.bpm);
    for (size_t i = 0; i < 256; ++i) w.u8(i < m.order.size() ? m.order[i] : 0);
}

// A cell naming an instrument the module lacks plays nothing at all, silently.
void check_instruments(const Pattern& p, size_t count) {
    // Instruments count from 1 and 0 means none: with three in the module, 3 passes and 4 throws.
    for (int r = 0; r < p.rows(); ++r)
        for (int c = 0; c < p.channels(); ++c)
            if (p.at(r, c).instrument > count) throw std::runtime_error("no such instrument");
}

// Each cell becomes a flag byte and then its nonzero fields, in flag order. Note 49 with
// instrument 1 packs to 0x83, 49, 1; an empty cell is the single byte 0x80.
std::vector<uint8_t> pack(const Pattern& p) {
    std::vector<uint8_t> data;
    for (int r = 0; r < p.rows(); ++r)
        for (int c = 0; c < p.channels(); ++c) {
            const Cell& cell = p.at(r, c);
            uint8_t flags = 0x80;
            flags |= cell.note ? 0x01 : 0;
            flags |= cell.instrument ? 0x02 : 0;
            flags |= cell.volume ? 0x04 : 0;
            flags |= cell.effect ? 0x08 : 0;
            flags |= cell.param ? 0x10 : 0;
            data.push_back(flags);
            for (uint8_t v : {cell.note, cell.instrument, cell.volume, cell.effect, cell.param})
                if (v) data.push_back(v);
        }
    return data;
}

void write_pattern(Writer& w, const Pattern& p) {
    const std::vector<uint8_t> data = pack(p);
    // The packed size is stored in 16 bits, so anything longer would wrap.
    if (data.size() > 0xFFFF) throw std::runtime_error("pattern too large");
    w.u32(9);
    w.u8(0);
    w.u16(static_cast<uint32_t>(p.rows()));
    w.u16(static_cast<uint32_t>(data.size()));
    w.out.insert(w.out.end(), data.begin(), data.end());
}

void write_envelope_points(Writer& w, const Envelope& e) {
    for (size_t i = 0; i < 12; ++i) {
        w.u16(i < e.points.size() ? e.points[i].first : 0);
        w.u16(i < e.points.size() ? e.points[i].second : 0);
    }
}

void write_sample_header(Writer& w, const Sample& s) {
    w.u32(static_cast<uint32_t>(s.data.size() * 2));
    w.u32(s.loop_start * 2);
    w.u32(s.loop_length * 2);
    w.u8(s.volume);
    w.u8(static_cast<uint8_t>(s.finetune));
    w.u8((s.loop_length ? 0x01 : 0x00) | 0x10); // forward loop, 16-bit
    w.u8(s.panning);
    w.u8(static_cast<uint8_t>(s.relative_note));
    w.u8(0);
    w.text(s.name, 22);
}

// Samples are stored as differences from the one before: 100, 150, 120 become 100, 50, -30.
// Differences wrap at 16 bits, so adding them up with the same wrap restores even the largest
// jumps.
void write_sample_data(Writer& w, const Sample& s) {
    int16_t prev = 0;
    for (int16_t v : s.data) {
        w.u16(static_cast<uint16_t>(static_cast<uint16_t>(v) - static_cast<uint16_t>(prev)));
        prev = v;
    }
}

void write_instrument(Writer& w, const Instrument& in) {
    if (in.volume.points.size() > 12) throw std::runtime_error("envelope has too many points");
    // The bytes from this field up to the sample header; adding or removing a field below changes
    // it. The 40 further down is likewise the length write_sample_header produces.
    w.u32(263);
    w.text(in.name, 22);
    w.u8(0);
    w.u16(1);
    w.u32(40);
    w.zeros(96); // every key plays sample 0
    write_envelope_points(w, in.volume);
    write_envelope_points(w, Envelope{});
    w.u8(static_cast<uint32_t>(in.volume.points.size()));
    w.u8(0);
    w.u8(in.volume.sustain < 0 ? 0 : static_cast<uint32_t>(in.volume.sustain));
    w.zeros(5); // volume loop, panning sustain and loop
    uint8_t type = in.volume.points.empty() ? 0 : 0x01;
    if (type && in.volume.sustain >= 0) type |= 0x02;
    w.u8(type);
    w.u8(0);
    w.u8(0); // sine auto-vibrato
    w.u8(in.vibrato_sweep);
    w.u8(in.vibrato_depth);
    w.u8(in.vibrato_rate);
    w.u16(in.fadeout);
    w.zeros(22);
    write_sample_header(w, in.sample);
    write_sample_data(w, in.sample);
}

} // namespace

Pattern::Pattern(int rows, int channels)
    : rows_(rows), channels_(channels), cells_(size_t(rows * channels)) {}

std::vector<uint8_t> encode(const Module& m) {
    if (m.order.empty() || m.order.size() > 256 || m.patterns.size() > 256)
        throw std::runtime_error("bad order list");
    Writer w;
    write_header(w, m);
    for (const Pattern& p : m.patterns) {
        check_instruments(p, m.instruments.size());
        write_pattern(w, p);
    }
    for (const Instrument& in : m.instruments) write_instrument(w, in);
    return w.out;
}

// A tick lasts 2.5 / bpm seconds: 64 rows at speed 6 and bpm 125 take 7.68 seconds. An order entry
// without a pattern throws from at().
double duration_seconds(const Module& m) {
    double rows = 0;
    for (uint8_t o : m.order) rows += m.patterns.at(o).rows();
    return rows * m.speed * 2.5 / m.bpm;
}

void tune(Sample& s, double rate) {
    const double semis = 12.0 * std::log2(rate / 8363.0);
    int rel = static_cast<int>(std::floor(semis));
    int fine = static_cast<int>(std::lround((semis - rel) * 128.0));
    // Rounding can lift a fraction just under 1 to 128, which int8_t cannot hold, so it carries
    // into the next semitone. A rate of 22050 is 16.78 semitones up: relative note 16, finetune
    // 100.
    if (fine >= 128) {
        ++rel;
        fine -= 128;
    }
    s.relative_note = static_cast<int8_t>(rel);
    s.finetune = static_cast<int8_t>(fine);
}

} // namespace ag::xm

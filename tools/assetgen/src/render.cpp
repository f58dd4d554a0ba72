/*
 * Mixes a module into a stereo buffer offline. For each row of the order list, the cells first
 * update one Voice per channel; then every voice is mixed for each tick of the row, and its
 * envelope, fade and vibrato move on by one tick. Voices last for the whole song, so notes ring
 * across rows and patterns. The finished buffer is scaled to a fixed peak at the end.
 */
#include "render.h"

#include "wav.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ag::xm {
namespace {

constexpr double kRampSeconds = 0.002; // gain changes glide, so notes start and stop without clicks

// The playing state of one channel. instrument points into the module, which must outlive the
// voice; it stays null until the first note.
struct Voice {
    const Instrument* instrument = nullptr;
    double position = 0; // in sample frames
    int note = 0;        // 0-based, C-0 = 0, the sample's relative note included
    int volume = 64;     // 0..64
    int panning = 128;   // 0..255
    int envelope_tick = 0;
    int fade = 65536;
    bool key_on = false;
    bool playing = false;
    int vibrato_tick = 0;
    double gain_left = 0, gain_right = 0; // where the last tick's ramp ended
};

// The volume envelope at a tick, 0..64, as FastTracker 2 interpolates it.
double envelope_value(const Envelope& e, int tick) {
    const auto& p = e.points;
    if (p.empty()) return 64;
    if (tick <= p.front().first) return p.front().second;
    for (size_t i = 1; i < p.size(); ++i) {
        if (tick > p[i].first) continue;
        const double span = p[i].first - p[i - 1].first;
        // Two points on the same tick would divide by zero, so the later one wins. Between (0, 64)
        // and (10, 32), tick 5 gives 48.
        const double t = span > 0 ? (tick - p[i - 1].first) / span : 1.0;
        return p[i - 1].second + (double(p[i].second) - p[i - 1].second) * t;
    }
    return p.back().second;
}

void advance_envelope(Voice& v) {
    const Envelope& e = v.instrument->volume;
    if (e.points.empty()) return;
    // sustain is an index into the points, not a tick. The envelope waits there until the key is
    // released, and only then does the fade begin to fall.
    const bool held =
        v.key_on && e.sustain >= 0 && v.envelope_tick == e.points[size_t(e.sustain)].first;
    if (!held && v.envelope_tick < e.points.back().first) ++v.envelope_tick;
    if (!v.key_on) v.fade = std::max(0, v.fade - v.instrument->fadeout);
}

// Restarts everything except the ramp gains, so a new note glides from the level the old one had.
// An empty sample leaves the voice silent.
void trigger(Voice& v, const Instrument& in, int note) {
    v.instrument = &in;
    v.note = note - 1 + in.sample.relative_note;
    v.volume = in.sample.volume;
    v.panning = in.sample.panning;
    v.position = 0;
    v.envelope_tick = 0;
    v.fade = 65536;
    v.key_on = true;
    v.playing = !in.sample.data.empty();
    v.vibrato_tick = 0;
}

void key_off(Voice& v) {
    v.key_on = false;
    // Without an envelope a released note is cut.
    if (v.instrument && v.instrument->volume.points.empty()) v.volume = 0;
}

void apply_cell(Voice& v, const Cell& c, const Module& m) {
    if (c.note == kKeyOff)
        key_off(v);
    else if (c.note >= 1 && c.note <= 96 && c.instrument >= 1 &&
             c.instrument <= m.instruments.size())
        trigger(v, m.instruments[c.instrument - 1], c.note);
    // Has to follow trigger, which resets the volume to the sample's own. The column holds volume
    // plus 0x10, so 0x30 sets 32; other values change nothing here.
    if (c.volume >= 0x10 && c.volume <= 0x50) v.volume = c.volume - 0x10;
    if (c.effect == 0x08) v.panning = c.param;
}

// Linear frequency table: 64 steps a semitone, C-4 of an untuned sample at 8363 Hz.
double frequency(const Voice& v) {
    const Instrument& in = *v.instrument;
    // A semitone is 64 period units and an octave 768. Note 48 gives 7680 - 3072 = 4608, hence
    // 8363 Hz; note 60 gives 3840 and twice that. A finetune of 128 equals one semitone.
    double period = 7680.0 - v.note * 64.0 - in.sample.finetune / 2.0;
    if (in.vibrato_depth > 0) {
        const double sweep =
            in.vibrato_sweep ? std::min(1.0, double(v.vibrato_tick) / in.vibrato_sweep) : 1.0;
        // One vibrato cycle takes 256 / vibrato_rate ticks, and sweep eases the depth in over the
        // first vibrato_sweep ticks.
        const double phase = 2.0 * std::numbers::pi * (v.vibrato_tick * in.vibrato_rate) / 256.0;
        period -= std::sin(phase) * in.vibrato_depth * sweep;
    }
    return 8363.0 * std::exp2((4608.0 - period) / 768.0);
}

double sample_at(const Sample& s, double position) {
    const size_t i = static_cast<size_t>(position);
    const double frac = position - double(i);
    const double a = s.data[i];
    size_t next = i + 1;
    // The last frame blends into the loop start, or into itself when the sample does not loop.
    if (next >= s.data.size()) next = s.loop_length ? s.loop_start : i;
    return (a + (s.data[next] - a) * frac) / 32768.0;
}

// One tick of one voice, added into out from frame `start` for `frames` frames.
void mix_tick(Voice& v, std::vector<double>& out, size_t start, size_t frames) {
    double left = 0, right = 0;
    if (v.playing) {
        const double gain = v.volume / 64.0 *
                            envelope_value(v.instrument->volume, v.envelope_tick) / 64.0 * v.fade /
                            65536.0;
        // Cosine and sine keep the combined power constant across the stereo field; 0 is fully
        // left and 255 fully right.
        const double pan = v.panning / 255.0 * std::numbers::pi / 2;
        left = gain * std::cos(pan);
        right = gain * std::sin(pan);
    }
    const double step = v.playing ? frequency(v) / kSampleRate : 0;
    // The ramp is cut to the tick's length, so a short tick still ends exactly on its target gain.
    const size_t ramp = std::min(frames, size_t(kRampSeconds * kSampleRate));
    for (size_t f = 0; f < frames; ++f) {
        const double t = f < ramp ? double(f + 1) / double(ramp) : 1.0;
        const double l = v.gain_left + (left - v.gain_left) * t;
        const double r = v.gain_right + (right - v.gain_right) * t;
        if (!v.playing) break;
        const Sample& s = v.instrument->sample;
        const double x = sample_at(s, v.position);
        out[2 * (start + f)] += x * l;
        out[2 * (start + f) + 1] += x * r;
        v.position += step;
        const double end =
            s.loop_length ? double(s.loop_start + s.loop_length) : double(s.data.size());
        if (v.position >= end) {
            if (s.loop_length)
                v.position -= s.loop_length;
            else
                v.playing = false;
        }
    }
    v.gain_left = left;
    v.gain_right = right;
    if (v.instrument) advance_envelope(v);
    ++v.vibrato_tick;
}

size_t total_frames(const Module& m) {
    return static_cast<size_t>(std::ceil(duration_seconds(m) * kSampleRate)) + 1;
}

} // namespace

std::vector<double> render(const Module& m) {
    std::vector<double> out(2 * total_frames(m), 0.0);
    std::vector<Voice> voices(size_t(m.channels));
    // A tick lasts 2.5 / bpm seconds: 0.02 s at 125.
    const double tick_frames = kSampleRate * 2.5 / m.bpm;
    double clock = 0; // frames, kept fractional so that the tempo does not drift
    for (uint8_t order : m.order) {
        const Pattern& p = m.patterns.at(order);
        for (int row = 0; row < p.rows(); ++row) {
            for (int ch = 0; ch < p.channels() && ch < m.channels; ++ch)
                apply_cell(voices[size_t(ch)], p.at(row, ch), m);
            for (int tick = 0; tick < m.speed; ++tick) {
                const size_t start = static_cast<size_t>(clock);
                clock += tick_frames;
                // Taking the difference of two truncated clocks makes ticks vary by a frame but
                // join without gaps. The min keeps the mix inside the buffer.
                const size_t frames = std::min(static_cast<size_t>(clock), out.size() / 2) - start;
                for (Voice& v : voices) mix_tick(v, out, start, frames);
            }
        }
    }
    // The tiny starting peak keeps an all-silent song from dividing by zero.
    double peak = 1e-9;
    for (double s : out) peak = std::max(peak, std::abs(s));
    for (double& s : out) s *= 0.89 / peak;
    return out;
}

} // namespace ag::xm

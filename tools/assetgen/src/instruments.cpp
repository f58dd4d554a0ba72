/*
 * Synthesises a kit of nine instruments as 16-bit samples. The tonal ones sum harmonics over
 * cycles of 128 frames and loop the whole sample, while the drums are decaying noise or sine
 * sweeps at a fixed rate. Both kinds go through to_pcm for their level and xm::tune for their
 * pitch. The order in which make_instruments adds them has to match the Inst numbers, since
 * patterns refer to instruments by position.
 */
#include "instruments.h"

#include "rng.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace ag {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kPeriod = 128;          // frames per cycle of the tonal samples
constexpr double kMiddleC = 261.6256; // C-4 in the patterns sounds as middle C
constexpr double kDrumRate = 22050.0;

std::vector<int16_t> to_pcm(const std::vector<double>& v, double peak) {
    // The tiny floor avoids a division by zero on silent input. Otherwise the loudest frame lands
    // exactly on the peak: 0.95 gives 31129.
    double top = 1e-9;
    for (double s : v) top = std::max(top, std::abs(s));
    std::vector<int16_t> out;
    out.reserve(v.size());
    for (double s : v) out.push_back(static_cast<int16_t>(std::lround(s / top * peak * 32767.0)));
    return out;
}

// Band-limited periodic wave from harmonic amplitudes (sine phase), softened against ringing.
double additive(const std::function<double(int)>& amp, int harmonics, double phase) {
    double s = 0.0;
    for (int h = 1; h <= harmonics; ++h) {
        // The factor sin(x)/x fades the upper harmonics instead of cutting them off. With 14
        // harmonics the first keeps about 0.99 of its strength and the last about 0.07.
        const double x = kPi * h / (harmonics + 1);
        s += amp(h) * std::sin(h * phase) * std::sin(x) / x;
    }
    return s;
}

// A duty of 0.5 removes the even harmonics, apart from rounding, and leaves 1, -1/3, 1/5 and so on
// for the odd ones.
double pulse_amp(int h, double duty) {
    return std::sin(kPi * h * duty) / h;
}

xm::Sample tonal(const char* name, std::vector<double> frames, uint32_t loop_start) {
    xm::Sample s;
    s.name = name;
    s.data = to_pcm(frames, 0.95);
    s.loop_start = loop_start;
    // The loop runs from loop_start to the end, so loop_start must not exceed the sample's length
    // or the unsigned subtraction wraps.
    s.loop_length = static_cast<uint32_t>(s.data.size()) - loop_start;
    // One cycle is 128 frames, so middle C needs about 33488 frames per second.
    xm::tune(s, kMiddleC * kPeriod);
    return s;
}

xm::Instrument lead(double colour) {
    // 64 cycles whose pulse width drifts, so long notes shimmer a little.
    const int cycles = 64;
    std::vector<double> f;
    for (int c = 0; c < cycles; ++c) {
        // With colour 0 the duty swings between 0.12 and 0.32, with colour 1 between 0.22 and
        // 0.42. The sine makes one full turn over the 64 cycles, so the width at the loop's end
        // leads back into its start.
        const double duty = 0.22 + 0.1 * colour + 0.1 * std::sin(2.0 * kPi * c / cycles);
        for (int i = 0; i < kPeriod; ++i) {
            const double ph = 2.0 * kPi * i / kPeriod;
            f.push_back(additive([duty](int h) { return pulse_amp(h, duty); }, 14, ph));
        }
    }
    xm::Instrument in{"pulse lead", tonal("pulse", f, 0), {}, 900, 40, 3, 22};
    in.volume = {{{0, 64}, {4, 60}, {24, 52}, {60, 48}}, 3};
    return in;
}

xm::Instrument bass() {
    std::vector<double> f;
    for (int i = 0; i < kPeriod; ++i) {
        const double ph = 2.0 * kPi * i / kPeriod;
        // Odd harmonics only, with alternating signs and falling as the square: 1, -1/9, 1/25.
        const double tri = additive(
            [](int h) { return h % 2 ? ((h / 2) % 2 ? -1.0 : 1.0) / (h * h) : 0.0; }, 31, ph);
        const double sq = additive([](int h) { return pulse_amp(h, 0.5); }, 15, ph);
        f.push_back(tri + 0.12 * sq);
    }
    xm::Instrument in{"triangle bass", tonal("triangle", f, 0), {}, 1600, 0, 0, 0};
    in.volume = {{{0, 64}, {6, 52}, {30, 38}}, 2};
    return in;
}

xm::Instrument pluck() {
    std::vector<double> f;
    for (int i = 0; i < kPeriod; ++i)
        f.push_back(additive([](int h) { return pulse_amp(h, 0.5); }, 20, 2.0 * kPi * i / kPeriod));
    xm::Instrument in{"square pluck", tonal("square", f, 0), {}, 0, 0, 0, 0};
    in.volume = {{{0, 64}, {3, 34}, {10, 12}, {22, 0}}, -1};
    in.sample.panning = 96;
    return in;
}

xm::Instrument pad() {
    // Three saws a few cents apart; every one completes whole cycles in the loop.
    const int cycles = 128, length = cycles * kPeriod;
    std::vector<double> f(size_t(length), 0.0);
    for (int detune : {-1, 0, 1})
        for (int i = 0; i < length; ++i) {
            // The three voices make 127, 128 and 129 cycles in the same 16384 frames, so each
            // outer one drifts once against the middle one per loop.
            const double ph = 2.0 * kPi * double(cycles + detune) * i / length;
            f[size_t(i)] += additive([](int h) { return 1.0 / std::pow(h, 1.4); }, 12, ph);
        }
    xm::Instrument in{"saw pad", tonal("saw", f, 0), {}, 400, 0, 0, 0};
    in.volume = {{{0, 0}, {20, 44}, {40, 36}}, 2};
    return in;
}

xm::Sample drum(const char* name, std::vector<double> frames, double peak, uint8_t pan) {
    xm::Sample s;
    s.name = name;
    // Ramps the last 64 frames down to exactly zero so the drum does not end in a click; shorter
    // input fades over its whole length. This comes before to_pcm, which then measures the faded
    // sound.
    const size_t fade = std::min<size_t>(64, frames.size());
    for (size_t i = 0; i < fade; ++i) frames[frames.size() - 1 - i] *= double(i) / double(fade);
    s.data = to_pcm(frames, peak);
    s.panning = pan;
    xm::tune(s, kDrumRate);
    return s;
}

std::vector<double> kick() {
    std::vector<double> f;
    double ph = 0.0;
    for (int i = 0; i < int(0.32 * kDrumRate); ++i) {
        const double t = i / kDrumRate;
        // The pitch drops from 168 Hz towards 48 Hz, so the phase is summed frame by frame;
        // multiplying the current frequency by t would bend the sweep.
        ph += 2.0 * kPi * (48.0 + 120.0 * std::exp(-t / 0.025)) / kDrumRate;
        f.push_back(std::tanh(1.5 * std::sin(ph)) * std::exp(-t / 0.11) * std::min(1.0, t / 0.001));
    }
    return f;
}

std::vector<double> snare() {
    std::vector<double> f;
    Rng rng(0x5A4E);
    double ph = 0.0, lp = 0.0;
    for (int i = 0; i < int(0.24 * kDrumRate); ++i) {
        const double t = i / kDrumRate;
        ph += 2.0 * kPi * (175.0 + 40.0 * std::exp(-t / 0.02)) / kDrumRate;
        const double n = rng.signed_unit();
        // A simple low-pass: each frame moves 55 percent of the way to the new noise value, which
        // dulls the rattle.
        lp += 0.55 * (n - lp);
        f.push_back(0.8 * lp * std::exp(-t / 0.07) + 0.6 * std::sin(ph) * std::exp(-t / 0.04));
    }
    return f;
}

std::vector<double> hiss(uint64_t seed, double seconds, double decay) {
    std::vector<double> f;
    Rng rng(seed);
    double prev = 0.0;
    for (int i = 0; i < int(seconds * kDrumRate); ++i) {
        const double t = i / kDrumRate;
        const double n = rng.signed_unit();
        // Taking the difference of neighbouring noise values weakens the low frequencies and
        // leaves a bright hiss.
        f.push_back((n - prev) * std::exp(-t / decay));
        prev = n;
    }
    return f;
}

xm::Instrument drum_instrument(const char* name, xm::Sample s) {
    return {name, std::move(s), {}, 0, 0, 0, 0};
}

} // namespace

// Only the lead depends on colour; the other eight are built from fixed numbers.
std::vector<xm::Instrument> make_instruments(double colour) {
    std::vector<xm::Instrument> kit;
    kit.push_back(lead(colour));
    kit.push_back(bass());
    kit.push_back(pluck());
    kit.push_back(pad());
    kit.push_back(drum_instrument("kick", drum("kick", kick(), 0.95, 128)));
    kit.push_back(drum_instrument("snare", drum("snare", snare(), 0.9, 120)));
    kit.push_back(drum_instrument("closed hat", drum("hat", hiss(0x4A7, 0.07, 0.018), 0.7, 150)));
    kit.push_back(drum_instrument("open hat", drum("open hat", hiss(0x4A8, 0.35, 0.09), 0.7, 150)));
    kit.push_back(drum_instrument("crash", drum("crash", hiss(0xC4A, 1.0, 0.35), 0.7, 110)));
    return kit;
}

} // namespace ag

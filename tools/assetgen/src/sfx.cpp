/*
 * Synthesises four short sound effects sample by sample and saves them as MP3 files. Each
 * generator fills one buffer from oscillators, filtered noise and exponential decays, at whatever
 * level the sum happens to reach. write_sfx then runs finish on each buffer, which sets the level
 * and fades the ends in place, and this has to come before the save because nothing later rescales
 * the samples.
 */
#include "sfx.h"

#include "rng.h"
#include "wav.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace ag {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kDt = 1.0 / kSampleRate;

using Wave = std::vector<double>;

Wave silence(double seconds) {
    return Wave(static_cast<size_t>(seconds * kSampleRate), 0.0);
}

// Step size of a one-pole low-pass, used as y += coeff(cutoff) * (x - y). It nears 0 for low
// cutoffs, so y barely moves, and nears 1 for high ones, so y follows x.
double coeff(double cutoff) {
    return 1.0 - std::exp(-kTau * cutoff * kDt);
}

// Scales to the wanted peak and fades both ends so the sound starts and stops without a click.
void finish(Wave& w, double peak_db, double fade_in_ms, double fade_out_ms) {
    double peak = 0.0;
    for (double s : w) peak = std::max(peak, std::abs(s));
    // The floor of 1e-9 keeps a silent buffer from dividing by zero. With peak_db at -3 the
    // loudest sample lands near 0.708, unless it lies inside a fade.
    const double gain = std::pow(10.0, peak_db / 20.0) / std::max(peak, 1e-9);
    const size_t in = static_cast<size_t>(fade_in_ms * 1e-3 * kSampleRate);
    const size_t out = static_cast<size_t>(fade_out_ms * 1e-3 * kSampleRate);
    for (size_t i = 0; i < w.size(); ++i) {
        double k = gain;
        if (i < in) k *= double(i) / double(in);
        if (i + out > w.size()) k *= double(w.size() - i) / double(out);
        w[i] *= k;
    }
}

Wave bonus() {
    Wave w = silence(0.32);
    const double notes[] = {1318.5, 1661.2, 1975.5, 2637.0};
    for (int n = 0; n < 4; ++n) {
        const double start = n * 0.045, f = notes[n];
        // Notes enter 45 ms apart and ring on to the end of the buffer, so they overlap and add
        // up.
        for (size_t i = static_cast<size_t>(start * kSampleRate); i < w.size(); ++i) {
            const double t = double(i) * kDt - start;
            const double env = std::min(1.0, t / 0.003) * std::exp(-t / (n == 3 ? 0.09 : 0.06));
            const double tone = std::sin(kTau * f * t) + 0.35 * std::sin(kTau * 2.0 * f * t) +
                                0.08 * std::sin(kTau * 4.2 * f * t);
            w[i] += env * tone * (0.7 + 0.1 * n);
        }
    }
    return w;
}

Wave explode() {
    Wave w = silence(1.2);
    Rng rng(0xB00F);
    double lp1 = 0.0, lp2 = 0.0, phase = 0.0, crackle = 0.0, crackle_lp = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) * kDt;
        const double cut = 150.0 + 2600.0 * std::exp(-t / 0.12);
        lp1 += coeff(cut) * (rng.signed_unit() - lp1);
        lp2 += coeff(cut) * (lp1 - lp2);
        // The pitch falls from 102 Hz towards 32 Hz, so phase is summed step by step; sin(kTau * f
        // * t) with a changing f would give the wrong pitch.
        phase += kTau * (32.0 + 70.0 * std::exp(-t / 0.1)) * kDt;
        // Sparse random jumps, which the 0.995 decay and the low-pass below turn into soft pops.
        if (t < 0.6 && rng.below(900) == 0) crackle = 0.6 * rng.signed_unit();
        crackle *= 0.995;
        crackle_lp += coeff(2500.0) * (crackle - crackle_lp);
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / 0.32);
        const double body =
            2.2 * lp2 + 0.9 * std::sin(phase) * std::exp(-t / 0.45) + 1.5 * crackle_lp;
        w[i] = std::tanh(1.6 * env * body);
    }
    return w;
}

Wave fire() {
    Wave w = silence(0.15);
    double phase = 0.0, lp = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) * kDt;
        phase += kTau * (320.0 + 1500.0 * std::exp(-t / 0.03)) * kDt;
        const double tone = std::tanh(2.0 * std::sin(phase)) + 0.25 * std::sin(2.0 * phase);
        lp += coeff(3500.0) * (tone - lp);
        w[i] = lp * std::min(1.0, t / 0.002) * std::exp(-t / 0.05);
    }
    return w;
}

Wave hit() {
    Wave w = silence(0.2);
    Rng rng(0x417);
    double phase = 0.0, lp = 0.0, hp_state = 0.0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = double(i) * kDt;
        phase += kTau * (60.0 + 110.0 * std::exp(-t / 0.025)) * kDt;
        const double n = rng.signed_unit();
        lp += coeff(900.0) * (n - lp);
        hp_state += coeff(1800.0) * (n - hp_state);
        // Noise minus its own low-passed copy leaves the high part, which dies away in a few
        // hundredths of a second.
        const double crack = (n - hp_state) * std::exp(-t / 0.012);
        const double thud = std::sin(phase) * std::exp(-t / 0.06) + 1.2 * lp * std::exp(-t / 0.04);
        w[i] = std::min(1.0, t / 0.001) * (thud + 0.8 * crack);
    }
    return w;
}

} // namespace

void write_sfx(const std::filesystem::path& out) {
    const std::filesystem::path dir = out / "sound" / "fx";
    std::filesystem::create_directories(dir);
    Wave b = bonus(), e = explode(), f = fire(), h = hit();
    finish(b, -3.0, 2.0, 20.0);
    finish(e, -3.0, 2.0, 60.0);
    // Fired all the time, so it sits a little below the others.
    finish(f, -5.0, 2.0, 15.0);
    finish(h, -3.0, 1.0, 25.0);
    save_mp3(b, dir / "bonus.mp3");
    save_mp3(e, dir / "explode.mp3");
    save_mp3(f, dir / "fire.mp3");
    save_mp3(h, dir / "hit.mp3");
}

} // namespace ag

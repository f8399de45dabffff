#pragma once
// A tiny offline synthesiser for the sound forge: oscillators, envelopes, a one-pole filter,
// seeded noise, and a mono buffer that notes are mixed into (wrapping around for loops).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// Seeded so that every run of the forge writes the same files.
class Noise {
public:
    explicit Noise(uint32_t seed) : _state(seed ? seed : 1) {}
    double Next() {  // -1 .. 1
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return double(_state) / 2147483648.0 - 1.0;
    }

private:
    uint32_t _state;
};

inline double Sine(double phase) { return std::sin(kTau * phase); }
// Zero mean whatever the duty cycle, so narrow pulses add no offset.
inline double Square(double phase, double duty = 0.5) {
    return (phase - std::floor(phase) < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
}
inline double Saw(double phase) { return 2.0 * (phase - std::floor(phase)) - 1.0; }
inline double Triangle(double phase) { return 1.0 - 4.0 * std::abs(phase - std::floor(phase) - 0.5); }

// Attack, decay to sustain, release at the end of `length` seconds; t in seconds.
inline double Adsr(double t, double length, double a, double d, double s, double r) {
    if (t < 0 || t > length) return 0;
    double level = t < a ? t / a : t < a + d ? 1.0 - (1.0 - s) * (t - a) / d : s;
    if (t > length - r) level *= std::max(0.0, (length - t) / r);
    return level;
}

// Fast attack, exponential decay with time constant `tau`.
inline double Pluck(double t, double tau, double attack = 0.002) {
    if (t < 0) return 0;
    return (t < attack ? t / attack : 1.0) * std::exp(-t / tau);
}

class LowPass {
public:
    double Run(double x, double cutoffHz) {
        const double k = 1.0 - std::exp(-kTau * cutoffHz / kRate);
        _y += k * (x - _y);
        return _y;
    }

private:
    double _y = 0;
};

class Buffer {
public:
    explicit Buffer(double seconds, bool loop = false)
        : _samples(static_cast<size_t>(std::lround(seconds * kRate)), 0.0), _loop(loop) {}
    size_t size() const { return _samples.size(); }
    double seconds() const { return double(size()) / kRate; }
    // Adds at sample index i; a loop wraps what runs past its end back to its start.
    void Add(long long i, double v) {
        if (_loop) i = ((i % (long long)size()) + (long long)size()) % (long long)size();
        if (i >= 0 && i < (long long)size()) _samples[static_cast<size_t>(i)] += v;
    }
    double& operator[](size_t i) { return _samples[i]; }
    bool loops() const { return _loop; }
    // Short fades at both ends, so that a one-shot neither starts nor stops with a click.
    void FadeEnds(double in = 0.001, double out = 0.008) {
        const size_t a = std::min(size(), size_t(in * kRate)), b = std::min(size(), size_t(out * kRate));
        for (size_t i = 0; i < a; ++i) _samples[i] *= double(i) / a;
        for (size_t i = 0; i < b; ++i) _samples[size() - 1 - i] *= double(i) / b;
    }
    // Scales the peak to `peak` (of full scale) and converts to 16-bit.
    std::vector<int16_t> ToPcm(double peak = 0.8) const {
        double max = 1e-9;
        for (double v : _samples) max = std::max(max, std::abs(v));
        std::vector<int16_t> out(_samples.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<int16_t>(std::lround(_samples[i] / max * peak * 32767));
        return out;
    }

private:
    std::vector<double> _samples;
    bool _loop;
};

}  // namespace synth

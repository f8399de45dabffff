// sound_forge: synthesises the game's own sound effects and music loop as small WAV files (mono,
// 22050 Hz, 16-bit) into assets/Resources/Sounds/Effects and Sounds/Musics. Every run writes the
// same bytes: noise is seeded.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/audio/wav_writer.h"
#include "synth.h"

using namespace synth;

namespace {

// Equal temperament with note 69 at 440 Hz: twelve notes up double the frequency, so 81 gives 880
// Hz and 57 gives 220 Hz.
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A steady loop: integer cycles per second of every partial and one period of reused noise, with
// the filter run over a first pass so that the kept pass starts in its steady state.
Buffer EngineHum() {
    Buffer out(1.0, true);
    Noise noise(7);
    std::vector<double> grit(out.size());
    for (double& g : grit) g = noise.Next();
    LowPass lp;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / kRate;
            double v = 0.5 * Saw(60 * t) + 0.25 * Square(30 * t, 0.3) + 0.3 * Sine(120 * t) + 0.08 * grit[i];
            // The loudness swings between 0.6 and 1.0 ten times a second, again a whole number of
            // cycles per loop.
            v *= 0.8 + 0.2 * Sine(10 * t);
            v = lp.Run(v, 700);
            if (pass == 1) out[i] = v;
        }
    return out;
}

// Noise and a saw tone rise together: the filter opens from 400 to 4000 Hz while the pitch climbs
// from 150 to 400 Hz.
Buffer Boost() {
    Buffer out(0.7);
    Noise noise(11);
    LowPass lp;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate, k = t / out.seconds();
        // The phase is summed sample by sample because the frequency changes. Multiplying the
        // current frequency by t would overshoot and end at a pitch of 650 Hz instead of 400.
        phase += (150 + 250 * k) / kRate;
        const double air = lp.Run(noise.Next(), 400 + 3600 * k);
        out[i] = (0.8 * air + 0.35 * Saw(phase)) * Adsr(t, out.seconds(), 0.05, 0.1, 0.8, 0.3);
    }
    return out;
}

Buffer Bump() {
    Buffer out(0.25);
    Noise noise(13);
    LowPass lp;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The pitch drops from 110 Hz towards 45 Hz, most of it within the first tenth of a
        // second.
        phase += (45 + 65 * std::exp(-t / 0.04)) / kRate;
        // The click fades in a straight line to zero at 12 ms, so it stops without a step.
        const double click = t < 0.012 ? lp.Run(noise.Next(), 1500) * (1 - t / 0.012) : 0;
        out[i] = Sine(phase) * Pluck(t, 0.06) + 0.6 * click;
    }
    return out;
}

Buffer Splash() {
    Buffer out(0.7);
    Noise noise(17);
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = lp.Run(noise.Next(), 600 + 2400 * std::exp(-t / 0.15)) * Pluck(t, 0.18, 0.01);
    }
    // Bubbles: short rising chirps scattered over the first half.
    for (int b = 0; b < 12; ++b) {
        // Multiplying by 0.5 and adding 0.5 maps -1..1 to 0..1, which puts starts between 0.05 and
        // 0.35 s and pitches between 350 and 600 Hz. The order of the draws is part of the result:
        // swapping them changes the output.
        const double start = 0.05 + 0.3 * (noise.Next() * 0.5 + 0.5), f0 = 350 + 250 * (noise.Next() * 0.5 + 0.5);
        double phase = 0;
        for (int j = 0; j < int(0.04 * kRate); ++j) {
            const double u = double(j) / kRate;
            // Over its 0.04 s each chirp rises to 1.8 times its starting pitch, for example from
            // 400 to 720 Hz.
            phase += f0 * (1 + 20 * u) / kRate;
            out.Add(std::lround(start * kRate) + j, 0.25 * Sine(phase) * Pluck(u, 0.012));
        }
    }
    return out;
}

Buffer Crumble() {
    Buffer out(0.8);
    Noise noise(19);
    for (int g = 0; g < 70; ++g) {
        // Grains thin out as the pieces settle.
        const double r = noise.Next() * 0.5 + 0.5, start = 0.7 * r * r;
        const double len = 0.005 + 0.015 * (noise.Next() * 0.5 + 0.5), amp = 0.3 + 0.7 * (noise.Next() * 0.5 + 0.5);
        // A new filter for each grain, so nothing of the previous one leaks into its start.
        LowPass lp;
        for (int j = 0; j < int(len * kRate); ++j) {
            const double u = double(j) / kRate;
            out.Add(std::lround(start * kRate) + j, amp * lp.Run(noise.Next(), 1800) * Pluck(u, len / 3));
        }
    }
    return out;
}

Buffer Burst() {
    Buffer out(0.5);
    Noise noise(23);
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The cutoff falls from 3000 to 300 Hz, so the crack starts bright and ends dull.
        const double crack = lp.Run(noise.Next(), 300 + 2700 * std::exp(-t / 0.06)) * Pluck(t, 0.12, 0.001);
        out[i] = crack + 0.6 * Sine(60 * t) * Pluck(t, 0.1);
    }
    return out;
}

Buffer Coin() {
    Buffer out(0.35);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // Two notes, 83 for 70 ms and then 88 ringing out. The second counts time from 0.07, so
        // its wave and its envelope both start from the beginning.
        out[i] = t < 0.07 ? 0.6 * Square(Midi(83) * t, 0.25) * Adsr(t, 0.07, 0.002, 0.02, 0.8, 0.005)
                          : 0.6 * Square(Midi(88) * (t - 0.07), 0.25) * Pluck(t - 0.07, 0.1);
    }
    return out;
}

Buffer Button() {
    Buffer out(0.1);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        out[i] = (Sine(660 * t) + 0.5 * Sine(990 * t)) * Pluck(t, 0.025);
    }
    return out;
}

Buffer UiClick() {
    Buffer out(0.04);
    Noise noise(29);
    LowPass lp;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate, n = noise.Next();
        // Subtracting the low-passed noise from the noise itself leaves the high part, which makes
        // a simple high-pass filter.
        out[i] = (n - lp.Run(n, 3000)) * Pluck(t, 0.004, 0.0005) + 0.5 * Sine(2200 * t) * Pluck(t, 0.006);
    }
    return out;
}

// Adds to what the buffer already holds, so calls with overlapping times build chords. `wave`
// receives a phase in cycles, not radians or seconds.
void Note(Buffer& out, double start, double length, double hz, double amp, const std::function<double(double)>& wave,
          double vibrato = 0) {
    double phase = 0;
    for (long long j = 0; j < std::lround(length * kRate); ++j) {
        const double u = double(j) / kRate;
        // Vibrato runs at 5.5 Hz and fades in over the first 0.2 s, so the attack stays in tune. A
        // depth of 0.006 moves the pitch by at most 0.6 percent.
        phase += hz * (1 + vibrato * Sine(5.5 * u) * std::min(1.0, u / 0.2)) / kRate;
        out.Add(std::lround(start * kRate) + j, amp * wave(phase) * Adsr(u, length, 0.005, 0.05, 0.7, 0.08));
    }
}

Buffer Win() {
    Buffer out(0.95);
    const double notes[] = {72, 76, 79, 84};
    auto bright = [](double p) { return 0.6 * Triangle(p) + 0.25 * Square(p, 0.25); };
    for (int i = 0; i < 4; ++i) {
        const double start = 0.11 * i;
        // The last note starts at 0.33 s and takes the remaining 0.62 s, so it follows a change of
        // the buffer's length. It alone has vibrato.
        Note(out, start, i == 3 ? out.seconds() - start : 0.2, Midi(notes[i]), 0.6, bright, i == 3 ? 0.006 : 0);
    }
    return out;
}

Buffer Lose() {
    Buffer out(1.1);
    const double notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        const double start = 0.22 * i;
        Note(
            out, start, i == 3 ? out.seconds() - start : 0.24, Midi(notes[i]), 0.5, [](double p) { return Saw(p); },
            i == 3 ? 0.01 : 0);
    }
    LowPass lp;
    // Filters the finished mix in place, which softens all four saw notes alike.
    for (size_t i = 0; i < out.size(); ++i) out[i] = lp.Run(out[i], 1400);
    return out;
}

// Four bars at 150 beats a minute over C, Am, F, G; notes ringing past the end wrap to the start
// so the loop joins without a seam.
Buffer MainTheme() {
    // 60 / 150 = 0.4 s a beat, so sixteen beats make a loop of 6.4 s.
    const double beat = 0.4;
    Buffer out(16 * beat, true);
    // One noise sequence serves both the off-beat hits and the ticks, drawn in loop order.
    // Reordering those loops changes the written bytes.
    Noise noise(31);
    const double roots[] = {48, 45, 41, 43};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    // Eight half-beat slots for each bar. Here 0 is a rest, which the m > 0 test below skips.
    const double melody[32] = {72, 0, 74, 76, 79, 0, 76, 74, 72, 0, 69, 72, 76, 0, 74, 72,
                               69, 0, 72, 74, 77, 0, 76, 72, 74, 0, 71, 74, 79, 0, 77, 74};
    auto lead = [](double p) { return 0.7 * Square(p, 0.3) + 0.3 * Triangle(p); };
    auto bass = [](double p) { return Triangle(p); };
    auto pad = [](double p) { return 0.5 * Triangle(p) + 0.2 * Sine(2 * p); };
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 4 * beat;
        for (int n : chords[bar]) Note(out, t0, 4 * beat, Midi(n), 0.12, pad);
        // Semitones above the bar's root, so 0 plays the root and is not a rest as in the melody;
        // 7 is a fifth and 12 an octave.
        const double pattern[8] = {0, 0, 7, 0, 0, 12, 7, 0};
        for (int e = 0; e < 8; ++e)
            Note(out, t0 + e * beat / 2, beat / 2 * 0.9, Midi(roots[bar] + pattern[e]), 0.35, bass);
        for (int e = 0; e < 8; ++e)
            if (double m = melody[bar * 8 + e]; m > 0)
                Note(out, t0 + e * beat / 2, beat / 2 * 0.95, Midi(m), 0.18, lead);
        for (int b = 0; b < 4; ++b) {
            const long long at = std::lround((t0 + b * beat) * kRate);
            for (int j = 0; j < int(0.25 * kRate); ++j) {
                const double u = double(j) / kRate;
                // The added phase term makes the pitch fall from about 183 Hz (50 + 4 / 0.03) to
                // 50 Hz. The first and third beats get this drum, the others a noise hit.
                if (b % 2 == 0) out.Add(at + j, 0.7 * Sine(50 * u + 4 * (1 - std::exp(-u / 0.03))) * Pluck(u, 0.08));
                else out.Add(at + j, 0.3 * noise.Next() * Pluck(u, 0.05) + 0.2 * Sine(190 * u) * Pluck(u, 0.04));
            }
        }
        for (int e = 0; e < 8; ++e) {
            const long long at = std::lround((t0 + e * beat / 2) * kRate);
            LowPass lp;
            for (int j = 0; j < int(0.05 * kRate); ++j) {
                const double n = noise.Next(), u = double(j) / kRate;
                out.Add(at + j, 0.12 * (n - lp.Run(n, 5000)) * Pluck(u, 0.012));
            }
        }
    }
    return out;
}

// `make` is a plain function pointer, so a new sound needs a function without parameters and a row
// in main's table.
struct Recipe {
    const char* folder;
    const char* name;
    Buffer (*make)();
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the game's synthesised sound effects and music as WAV files"};
    std::string out = std::string(SLOPESHIFT_ASSETS_DIR) + "/Resources/Sounds";
    app.add_option("--out", out, "Folder that receives Effects/ and Musics/");
    CLI11_PARSE(app, argc, argv);

    const Recipe recipes[] = {
        {"Effects", "engine_hum", EngineHum},
        {"Effects", "boost", Boost},
        {"Effects", "bump", Bump},
        {"Effects", "splash", Splash},
        {"Effects", "crumble", Crumble},
        {"Effects", "burst", Burst},
        {"Effects", "coin", Coin},
        {"Effects", "button", Button},
        {"Effects", "win", Win},
        {"Effects", "lose", Lose},
        {"Effects", "ui_click", UiClick},
        {"Musics", "main_theme", MainTheme},
    };
    int failures = 0;
    for (const Recipe& r : recipes) {
        const std::filesystem::path file = std::filesystem::path(out) / r.folder / (std::string(r.name) + ".wav");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        Buffer sound = r.make();
        // A loop is left alone, since fading its ends would leave a dip at every repeat.
        if (!sound.loops()) sound.FadeEnds();
        std::string error;
        if (!engine::WriteWav(file.string(), sound.ToPcm(), kRate, 1, error)) {
            std::fprintf(stderr, "sound_forge: %s\n", error.c_str());
            ++failures;
            // One failed file does not stop the rest; the exit code is 1 if any failed.
            continue;
        }
        std::printf("%-40s %.2f s\n", file.string().c_str(), sound.seconds());
    }
    return failures == 0 ? 0 : 1;
}

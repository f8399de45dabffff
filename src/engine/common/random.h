#pragma once
// The game's seeded random generator: one per scene, so a headless run with the same seed repeats.
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint32_t seed = 12345) : _gen(seed) {}
    void Seed(uint32_t seed) { _gen.seed(seed); }
    // Integer in [min, max) (max excluded; min when max <= min).
    int Range(int min, int max) {
        if (max <= min) return min;
        return min + static_cast<int>(_gen() % static_cast<uint32_t>(max - min));
    }
    // Real number in [min, max] (both included).
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Real number in [0, 1].
    float Value() { return static_cast<float>(_gen() & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }
    // Real number in [0, 1) (1 excluded: a draw compared against cumulative shares always lands).
    float Fraction() { return static_cast<float>(_gen() & 0xFFFFFF) / 16777216.0f; }

private:
    std::mt19937 _gen;
};

}  // namespace engine

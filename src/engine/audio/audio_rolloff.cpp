/*
 * Turns a distance into a volume factor: the distance is made finite and non-negative, the mode's
 * formula is applied, and the result is clamped to 0..1. Custom mode divides by the hearing
 * distance first, as curve keys are fractions of it.
 */
#include "engine/audio/audio_rolloff.h"

#include <algorithm>
#include <cmath>

namespace engine {

float RolloffCurve::Evaluate(float x) const {
    if (keys.empty()) return 1.0f;
    if (x <= keys.front().distance) return keys.front().volume;
    for (size_t i = 1; i < keys.size(); ++i) {
        const RolloffKey& a = keys[i - 1];
        const RolloffKey& b = keys[i];
        if (x > b.distance) continue;
        const float span = b.distance - a.distance;
        // Keys closer than 1e-6 act as a step to the later volume, which avoids dividing by a span
        // near zero.
        return span > 1e-6f ? a.volume + (b.volume - a.volume) * (x - a.distance) / span : b.volume;
    }
    return keys.back().volume;
}

float DistanceAttenuation(const RolloffSettings& s, float distance) {
    if (!std::isfinite(distance)) return 0.0f;
    distance = std::max(distance, 0.0f);
    const float maxD = std::max(s.maxDistance, 1e-4f);
    if (distance > maxD) {
        // Custom curves say themselves what lies at the edge; the others fall silent.
        if (s.mode != AudioRolloff::Custom) return 0.0f;
    }
    // Keeps 0 < minD <= maxD, as std::clamp needs ordered bounds and the logarithmic case divides
    // by distances above minD.
    const float minD = std::clamp(s.minDistance, 1e-4f, maxD);
    float v = 1.0f;
    switch (s.mode) {
        // With minD 2, distance 8 gives 0.25.
        case AudioRolloff::Logarithmic: v = distance <= minD ? 1.0f : minD / distance; break;
        // With minD 1 and maxD 5, distance 2 gives 0.75; below minD the value exceeds 1 and the
        // final clamp brings it back.
        case AudioRolloff::Linear: v = maxD - minD > 1e-6f ? 1.0f - (distance - minD) / (maxD - minD) : 1.0f; break;
        case AudioRolloff::Custom: v = s.curve ? s.curve->Evaluate(std::min(distance / maxD, 1.0f)) : 1.0f; break;
    }
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace engine

#pragma once
// How a positioned sound fades with its distance to the listener, up to its hearing distance.
#include <span>
#include <vector>

#include "engine/reflection/reflect.h"

namespace engine {

enum class AudioRolloff { Logarithmic, Linear, Custom };

inline std::span<const EnumName> ReflectEnumNames(AudioRolloff) {
    static const EnumName names[] = {{"Logarithmic", int(AudioRolloff::Logarithmic)},
                                     {"Linear", int(AudioRolloff::Linear)},
                                     {"Custom", int(AudioRolloff::Custom)}};
    return names;
}

// One point of an authored curve: `distance` as a fraction of the hearing distance (0..1).
struct RolloffKey {
    float distance = 0;
    float volume = 1;
    void Reflect(Reflector& r) {
        r("distance", distance);
        r("volume", volume);
    }
};

// Piecewise linear through keys in increasing distance; flat before the first and after the last.
struct RolloffCurve {
    std::vector<RolloffKey> keys;
    float Evaluate(float fraction) const;
    void Reflect(Reflector& r) { r("keys", keys); }
};

struct RolloffSettings {
    AudioRolloff mode = AudioRolloff::Logarithmic;
    float minDistance = 1;  // full volume up to here (logarithmic and linear)
    float maxDistance = 500;  // the hearing distance: silent beyond it unless a custom curve says otherwise
    const RolloffCurve* curve = nullptr;  // for Custom
};

// Volume factor 0..1 at `distance`.
float DistanceAttenuation(const RolloffSettings& settings, float distance);

}  // namespace engine

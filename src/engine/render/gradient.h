#pragma once
// A colour ramp over 0..1: colour keys and alpha keys, each blended linearly between the keys
// around t and held flat before the first and after the last.
#include <vector>

#include "engine/resources/asset.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::White();
    float time = 0;
    void Reflect(Reflector& r) {
        r("color", color);
        r("time", time);
    }
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
    void Reflect(Reflector& r) {
        r("alpha", alpha);
        r("time", time);
    }
};

// Colour at t of a list of keys (any order); white when there are none. Alpha comes from the
// keys' colours unless `alphaKeys` has entries.
Color EvaluateGradient(const std::vector<GradientColorKey>& colorKeys, const std::vector<GradientAlphaKey>& alphaKeys,
                       float t);

class Gradient : public Asset {
public:
    ENGINE_ASSET_TYPE("Gradient");

    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    void Reflect(Reflector& r) override {
        r("colorKeys", colorKeys);
        r("alphaKeys", alphaKeys);
    }
    Color Evaluate(float t) const { return EvaluateGradient(colorKeys, alphaKeys, t); }
};

}  // namespace engine

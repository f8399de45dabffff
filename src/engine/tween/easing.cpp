/*
 * Turns linear progress into eased progress by picking one closed-form curve, and lists the curve
 * names with their numbers for reflection. In-out forms other than the sine join a half-size in
 * curve to a half-size out curve, meeting at 0.5. No state is kept between calls.
 */
#include "engine/tween/easing.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature: each branch shifts t to the centre of its arc and adds the
// height of that arc's lowest point. For t = 0.5 the second applies: t becomes about -0.045 and
// the result about 0.766.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow(float base, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= base;
    return r;
}

// In, out and in-out of the polynomial curves t^n.
float In(int n, float t) { return Pow(t, n); }
float Out(int n, float t) { return 1 - Pow(1 - t, n); }
// The factor 2^(n-1) brings the first half to 0.5 at t = 0.5, where the second takes over. With n
// = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOut(int n, float t) { return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2; }

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands on its target.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr float kElastic = 2 * kPi / 3;
    constexpr float kElasticInOut = 2 * kPi / 4.5f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return In(2, t);
        case Ease::OutQuad: return Out(2, t);
        case Ease::InOutQuad: return InOut(2, t);
        case Ease::InCubic: return In(3, t);
        case Ease::OutCubic: return Out(3, t);
        case Ease::InOutCubic: return InOut(3, t);
        case Ease::InQuart: return In(4, t);
        case Ease::OutQuart: return Out(4, t);
        case Ease::InOutQuart: return InOut(4, t);
        // Negative until t reaches kBack / (kBack + 1), about 0.63; at t = 0.5 it is about -0.088.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return t < 0.5f ? (4 * t * t * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((kBackInOut + 1) * (t * 2 - 2) + kBackInOut) + 2) / 2;
        // At t = 0 this formula alone would give about -0.0005, so the early return for t <= 0 is
        // what makes the start exact.
        case Ease::InElastic: return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * kElastic);
        case Ease::OutElastic: return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * kElastic) + 1;
        case Ease::InOutElastic:
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * kElasticInOut)) / 2 + 1;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

// The argument only selects the overload. The numbers are written by hand and must follow the
// order of Ease, so an enumerator inserted in the middle shifts those after it. The table is
// static, so the span stays valid.
std::span<const EnumName> ReflectEnumNames(Ease) {
    static constexpr EnumName kNames[] = {
        {"Linear", 0},        {"InQuad", 1},     {"OutQuad", 2},    {"InOutQuad", 3},    {"InCubic", 4},
        {"OutCubic", 5},      {"InOutCubic", 6}, {"InQuart", 7},    {"OutQuart", 8},     {"InOutQuart", 9},
        {"InBack", 10},       {"OutBack", 11},   {"InOutBack", 12}, {"InElastic", 13},   {"OutElastic", 14},
        {"InOutElastic", 15}, {"InBounce", 16},  {"OutBounce", 17}, {"InOutBounce", 18}, {"InSine", 19},
        {"OutSine", 20},      {"InOutSine", 21},
    };
    return kNames;
}

}  // namespace engine

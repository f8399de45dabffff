/*
 * Evaluates a colour ramp at a point t. Colour and alpha go through the same Sample template with
 * separate key lists, so their keys need not share times, and the alpha result replaces the
 * colour's own alpha only when alpha keys exist.
 */
#include "engine/render/gradient.h"

#include <algorithm>

#include "engine/reflection/type_registry.h"

namespace engine {

ENGINE_REGISTER_ASSET(Gradient, "Gradient");

namespace {
// Blends the two keys around t. Authored keys are normally in order; only unordered ones are copied.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& authored, float t, Value fallback, Get get) {
    if (authored.empty()) return fallback;
    auto byTime = [](const Key& a, const Key& b) { return a.time < b.time; };
    std::vector<Key> sorted;
    const std::vector<Key>* ordered = &authored;
    if (!std::is_sorted(authored.begin(), authored.end(), byTime)) {
        sorted = authored;
        // Stable, so keys with equal times keep their authored order and a hard step between two
        // colours keeps its direction.
        std::stable_sort(sorted.begin(), sorted.end(), byTime);
        ordered = &sorted;
    }
    const std::vector<Key>& keys = *ordered;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        float span = keys[i].time - keys[i - 1].time;
        // With keys at 0.2 and 0.6, t = 0.3 gives f = 0.25.
        float f = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
        return Value::Blend(get(keys[i - 1]), get(keys[i]), f);
    }
    return get(keys.back());
}
// These wrappers give Sample one Blend call for both kinds of value.
struct ColorValue {
    Color c;
    static ColorValue Blend(ColorValue a, ColorValue b, float f) { return {Color::Lerp(a.c, b.c, f)}; }
};
struct AlphaValue {
    float a;
    static AlphaValue Blend(AlphaValue x, AlphaValue y, float f) { return {Lerp(x.a, y.a, f)}; }
};
}  // namespace

Color EvaluateGradient(const std::vector<GradientColorKey>& colorKeys, const std::vector<GradientAlphaKey>& alphaKeys,
                       float t) {
    Color c = Sample(colorKeys, t, ColorValue{Color::White()}, [](const GradientColorKey& k) {
                  return ColorValue{k.color};
              }).c;
    if (!alphaKeys.empty())
        c.a = Sample(alphaKeys, t, AlphaValue{1}, [](const GradientAlphaKey& k) { return AlphaValue{k.alpha}; }).a;
    return c;
}

}  // namespace engine

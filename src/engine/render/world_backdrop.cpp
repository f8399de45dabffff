#include "engine/render/world_backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(WorldBackdrop, "WorldBackdrop", engine::priority::kDefault);

void WorldBackdrop::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("theme", theme);
}

namespace {

constexpr int kMaxColumns = 128;
constexpr size_t kMaxLayers = 8;

// A fixed pseudo-random fraction in [0, 1) for (seed, i): the same every frame and every run.
float Hash01(uint32_t seed, uint32_t i) {
    uint32_t h = seed * 0x9E3779B1u ^ (i + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

// Screen row of world height `y` on a layer that moves `parallax` times as fast as the world.
float LayerRow(const RenderView& view, float y, float parallax) {
    return view.height * 0.5f - (y - view.position.y * parallax) * view.pixelsPerUnit();
}

void AddDisc(DrawList& list, Vec2 centre, float radius, Color inner, Color outer, int segments) {
    uint32_t c = list.AddVertex({centre, inner, {}});
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        list.AddVertex({centre + Vec2{std::cos(a), std::sin(a)} * radius, outer, {}});
        if (i > 0) list.AddTriangle(c, c + static_cast<uint32_t>(i), c + static_cast<uint32_t>(i) + 1);
    }
}

}  // namespace

float WorldBackdrop::CrestHeight(const HillLayer& layer, float s) {
    auto seed = static_cast<uint32_t>(layer.seed);
    float u = s / layer.wavelength;
    float n = 0.55f * std::sin(2 * kPi * u + 6.283f * Hash01(seed, 0)) +
        0.3f * std::sin(2 * kPi * 2.13f * u + 6.283f * Hash01(seed, 1)) +
        0.15f * std::sin(2 * kPi * 4.71f * u + 6.283f * Hash01(seed, 2));
    float h01 = 0.5f + 0.5f * n;  // 0..1
    float even = 0.65f + 0.35f * h01;
    return layer.height * Lerp(even, h01 * h01 * (3 - 2 * h01), layer.roughness);
}

float WorldBackdrop::HorizonRow(const WorldTheme& theme, const RenderView& view) {
    if (theme.hills.empty()) return view.height * 0.75f;
    const HillLayer& far = theme.hills.front();
    return Clamp(LayerRow(view, far.baseline, far.parallax), view.height * 0.2f, static_cast<float>(view.height));
}

void WorldBackdrop::Collect(DrawList& list, const RenderView& view) {
    if (!theme) return;
    const WorldTheme& t = *theme;
    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    const float ppu = view.pixelsPerUnit();
    const float horizon = HorizonRow(t, view);

    list.Begin(nullptr, {DrawBand::World, sortingOrder + 1, 0});
    if (t.sunRadius > 0) {
        Vec2 centre{t.sunPosition.x * w, t.sunPosition.y * h};
        float r = t.sunRadius * w;
        Color halo = t.sun;
        halo.a *= 0.35f;
        Color clear = t.sun;
        clear.a = 0;
        AddDisc(list, centre, r * 1.9f, halo, clear, 40);
        AddDisc(list, centre, r, t.sun, t.sun, 40);
    }

    if (t.cloud && t.cloud->texture && t.cloud->texture->width() > 0 && t.cloudCount > 0) {
        list.Begin(t.cloud->texture, {DrawBand::World, sortingOrder + 1, 0});
        float u0, v0, u1, v1;
        t.cloud->UvBounds(u0, v0, u1, v1);
        Vec2 size = t.cloud->size();
        float foot = t.hills.empty() ? 0 : t.hills.front().baseline;
        float span =
            w / ppu + 2 * size.x * t.cloudScale.y + 4;  // clouds wrap round a band a little wider than the screen
        double now = scene() ? scene()->time.time : 0.0;
        for (int i = 0; i < t.cloudCount; ++i) {
            auto k = static_cast<uint32_t>(i);
            float scale = Lerp(t.cloudScale.x, t.cloudScale.y, Hash01(77, k * 3 + 2));
            float x = Hash01(77, k * 3) * span + static_cast<float>(std::fmod(now * t.cloudDrift, 1e5));
            x -= view.position.x * t.cloudParallax;
            x = std::fmod(x, span);
            if (x < 0) x += span;
            // From just off the left edge to just off the right one.
            float left = (x - span * 0.5f) * ppu + w * 0.5f;
            float y = foot + Lerp(t.cloudHeight.x, t.cloudHeight.y, Hash01(77, k * 3 + 1));
            float top = LayerRow(view, y, t.cloudParallax);
            Vec2 s = size * (scale * ppu);
            Vec2 a{left - s.x * 0.5f, top - s.y * 0.5f};
            bool flip = Hash01(78, k) < 0.5f;
            float ua = flip ? u1 : u0, ub = flip ? u0 : u1;
            list.AddQuad({a, t.cloudColor, {ua, v0}}, {{a.x + s.x, a.y}, t.cloudColor, {ub, v0}},
                         {a + s, t.cloudColor, {ub, v1}}, {{a.x, a.y + s.y}, t.cloudColor, {ua, v1}});
        }
    }

    // Columns across the screen; each pixel of the backdrop is filled once: the sky down to the
    // far crest, each layer from its crest down to the crest of the layer in front of it, the
    // nearest one to the bottom of the screen.
    const float step = std::max(6.0f, w / 110.0f);
    const int columns = std::min(kMaxColumns, static_cast<int>(std::ceil(w / step)) + 1);
    const size_t layers = std::min(t.hills.size(), kMaxLayers);
    std::array<std::array<float, kMaxColumns>, kMaxLayers> crest;
    for (size_t li = 0; li < layers; ++li) {
        const HillLayer& layer = t.hills[li];
        for (int c = 0; c < columns; ++c) {
            float x = std::min(w, static_cast<float>(c) * step);
            float s = (x - w * 0.5f) / ppu + view.position.x * layer.parallax;
            crest[li][static_cast<size_t>(c)] = LayerRow(view, layer.baseline + CrestHeight(layer, s), layer.parallax);
        }
    }
    auto bottomOf = [&](size_t li, int c) {
        float below = li + 1 < layers ? crest[li + 1][static_cast<size_t>(c)] : h;
        return std::clamp(below, 0.0f, h);
    };
    auto skyAt = [&](float row) {
        return Color::Lerp(t.skyTop, t.skyHorizon, horizon > 0 ? Clamp01(row / horizon) : 1.0f);
    };

    list.Begin(nullptr, {DrawBand::World, sortingOrder, 0});
    uint32_t prev = 0;
    for (int c = 0; c < columns; ++c) {
        float x = std::min(w, static_cast<float>(c) * step);
        float end = layers > 0 ? std::clamp(crest[0][static_cast<size_t>(c)], 0.0f, h) : h;
        float mid = std::min(end, horizon);
        uint32_t i0 = list.AddVertex({{x, 0}, t.skyTop, {}});
        list.AddVertex({{x, mid}, skyAt(mid), {}});
        list.AddVertex({{x, end}, skyAt(end), {}});
        if (c > 0)
            for (uint32_t k : {0u, 1u}) {
                list.AddTriangle(prev + k, i0 + k, prev + k + 1);
                list.AddTriangle(prev + k + 1, i0 + k, i0 + k + 1);
            }
        prev = i0;
    }

    for (size_t li = 0; li < layers; ++li) {
        const HillLayer& layer = t.hills[li];
        list.Begin(nullptr, {DrawBand::World, sortingOrder + 2 + static_cast<int>(li), 0});
        float rim = std::max(2.0f, 0.6f * ppu);
        for (int c = 0; c < columns; ++c) {
            float x = std::min(w, static_cast<float>(c) * step);
            float top = std::clamp(crest[li][static_cast<size_t>(c)], 0.0f, h);
            float bottom = std::max(top, bottomOf(li, c));
            // The rim's colour fades over `rim` pixels; cut short where the next layer begins.
            float band = std::min(bottom, top + rim);
            float f = rim > 0 ? (band - top) / rim : 1.0f;
            uint32_t i0 = list.AddVertex({{x, top}, layer.rimColor, {}});
            list.AddVertex({{x, band}, Color::Lerp(layer.rimColor, layer.color, f), {}});
            list.AddVertex({{x, bottom}, layer.color, {}});
            if (c > 0)
                for (uint32_t k : {0u, 1u}) {
                    list.AddTriangle(prev + k, i0 + k, prev + k + 1);
                    list.AddTriangle(prev + k + 1, i0 + k, i0 + k + 1);
                }
            prev = i0;
        }
    }
}

}  // namespace engine

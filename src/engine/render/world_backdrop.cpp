#include "engine/render/world_backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "engine/reflection/type_registry.h"
#include "engine/render/ground_cover.h"
#include "engine/render/trimmed_quad.h"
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

// Adds to the current item of `list` the part of the triangle (a, b, c) above the line through
// `l0` and `l1` (rows less than the line's, y down), its corners' colours carried along the edges
// it cuts.
void AddAbove(DrawList& list, const RenderVertex& a, const RenderVertex& b, const RenderVertex& c, Vec2 l0, Vec2 l1) {
    const float slope = l1.x > l0.x ? (l1.y - l0.y) / (l1.x - l0.x) : 0.0f;
    auto below = [&](const RenderVertex& v) { return v.position.y - (l0.y + slope * (v.position.x - l0.x)); };
    const RenderVertex* in[3] = {&a, &b, &c};
    std::array<RenderVertex, 4> kept;
    size_t n = 0;
    for (size_t i = 0; i < 3; ++i) {
        const RenderVertex& p = *in[i];
        const RenderVertex& q = *in[(i + 1) % 3];
        const float dp = below(p), dq = below(q);
        if (dp <= 0) kept[n++] = p;
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            const float t = dp / (dp - dq);
            kept[n++] = {p.position + (q.position - p.position) * t, Color::Lerp(p.color, q.color, t),
                         p.uv + (q.uv - p.uv) * t};
        }
    }
    if (n < 3) return;
    const uint32_t first = list.AddVertex(kept[0]);
    for (size_t i = 1; i < n; ++i) list.AddVertex(kept[i]);
    for (uint32_t i = 1; i + 1 < n; ++i) list.AddTriangle(first, first + i, first + i + 1);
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
            AddTrimmedQuad(list, *t.cloud->texture, {a, t.cloudColor, {ua, v0}},
                           {{a.x + s.x, a.y}, t.cloudColor, {ub, v0}}, {a + s, t.cloudColor, {ub, v1}},
                           {{a.x, a.y + s.y}, t.cloudColor, {ua, v1}});
        }
    }

    // Each pixel of the backdrop is filled once: the sky down to the far crest, each layer from
    // its crest down to the crest of the layer in front of it, the nearest one to the bottom of
    // the screen. Columns follow the crests only where they wave; between the lowest point of a
    // region's top and the highest point of its bottom, one rectangle fills it (tall thin
    // triangles cost a software rasteriser far more than one large one).
    const float step = std::max(6.0f, w / 64.0f);
    const int columns = std::min(kMaxColumns, static_cast<int>(std::ceil(w / step)) + 1);
    const size_t layers = std::min(t.hills.size(), kMaxLayers);
    std::array<std::array<float, kMaxColumns>, kMaxLayers + 1> crest;
    for (size_t li = 0; li < layers; ++li) {
        const HillLayer& layer = t.hills[li];
        for (int c = 0; c < columns; ++c) {
            float x = std::min(w, static_cast<float>(c) * step);
            float s = (x - w * 0.5f) / ppu + view.position.x * layer.parallax;
            float row = LayerRow(view, layer.baseline + CrestHeight(layer, s), layer.parallax);
            // A layer never shows above the one behind it.
            if (li > 0) row = std::max(row, crest[li - 1][static_cast<size_t>(c)]);
            crest[li][static_cast<size_t>(c)] = std::clamp(row, 0.0f, h);
        }
    }
    crest[layers].fill(h);
    auto columnX = [&](int c) { return std::min(w, static_cast<float>(c) * step); };
    // Per column, the row down to which opaque ground drawn later (a roof) covers the screen from
    // its top, here and halfway to the columns on either side: what lies above it is left to that
    // ground (the lowest such row over the screen, and the highest). Likewise the row from which
    // such ground covers the screen down to its bottom (`floor`; the highest such row over the
    // screen): between two columns, the line joining their floors lies at or under the ground's
    // surface, and what lies under that line is left to the ground.
    const int front = sortingOrder + 2 + static_cast<int>(layers) - 1;
    std::array<float, kMaxColumns> roof{}, floor;
    floor.fill(h);
    float roofLow = 0, roofHigh = 0, floorHigh = h;
    if (view.groundCover && !view.groundCover->empty()) {
        roofLow = h;
        for (int c = 0; c < columns; ++c) {
            const float x0 = columnX(std::max(0, c - 1)), x1 = columnX(c + 1);
            const float row = view.groundCover->CoveredTo(x0, x1, front);
            roof[static_cast<size_t>(c)] = row;
            roofLow = std::min(roofLow, row);
            roofHigh = std::max(roofHigh, row);
            floor[static_cast<size_t>(c)] = view.groundCover->CoveredFrom(x0, x1, front);
            floorHigh = std::min(floorHigh, floor[static_cast<size_t>(c)]);
        }
    }
    // The band between columns `c` - 1 and `c` whose corners are `p` (top, bottom) there and `q`
    // here (indices `ip` and `iq` in the current item), cut to what lies above the floor's line:
    // left out under it, whole above it. Each of its two triangles is cut on its own, its colours
    // carried along the edges cut, so that every pixel left keeps the colour the uncut band gives it.
    auto band = [&](int c, const RenderVertex* p, const RenderVertex* q, uint32_t ip, uint32_t iq) {
        // No height at either column: nothing to fill (a rasteriser still sets such triangles up).
        if (p[0].position.y >= p[1].position.y && q[0].position.y >= q[1].position.y) return;
        const Vec2 l0{columnX(c - 1), floor[static_cast<size_t>(c - 1)]}, l1{columnX(c), floor[static_cast<size_t>(c)]};
        if (p[0].position.y >= l0.y && q[0].position.y >= l1.y) return;
        if (p[1].position.y <= l0.y && q[1].position.y <= l1.y) {
            list.AddTriangle(ip, iq, ip + 1);
            list.AddTriangle(ip + 1, iq, iq + 1);
            return;
        }
        AddAbove(list, p[0], q[0], p[1], l0, l1);
        AddAbove(list, p[1], q[0], q[1], l0, l1);
    };
    // Three rows a column (top, a middle one, bottom) with their colours, joined column to column;
    // a band between two columns is left out where its bottom lies under the roof at both. With
    // `shadeAt` (the colour of a row, where the strip's colour depends on its row alone), the rows
    // under the roof are moved down to it, their colour the one there.
    auto strip = [&](auto&& shadeAt, auto&& rows) {
        uint32_t prev = 0;
        RenderVertex before[3], here[3];
        for (int c = 0; c < columns; ++c) {
            float r[3];
            Color k[3];
            rows(c, r, k);
            if constexpr (!std::is_null_pointer_v<std::decay_t<decltype(shadeAt)>>) {
                const float under = std::min(roof[static_cast<size_t>(c)], r[2]);
                for (int j = 0; j < 2; ++j)
                    if (r[j] < under) {
                        r[j] = under;
                        k[j] = shadeAt(under);
                    }
            }
            float x = columnX(c);
            for (int j = 0; j < 3; ++j) here[j] = {{x, r[j]}, k[j], {}};
            uint32_t i0 = list.AddVertex(here[0]);
            list.AddVertex(here[1]);
            list.AddVertex(here[2]);
            if (c > 0)
                for (uint32_t j : {0u, 1u}) {
                    if (before[j + 1].position.y <= roof[static_cast<size_t>(c - 1)] &&
                        r[j + 1] <= roof[static_cast<size_t>(c)])
                        continue;
                    band(c, before + j, here + j, prev + j, i0 + j);
                }
            prev = i0;
            std::copy(here, here + 3, before);
        }
    };
    // A band across the screen, its colour from `a` at its top to `b` at its bottom; under a roof,
    // from the roof down (the colour is the band's at each row), and over a floor, down to it.
    // Only the rows some column of the roof or the floor reaches are drawn column by column (tall
    // thin triangles cost a software rasteriser far more than one large one); the rows between, in
    // one rectangle.
    auto rect = [&](float top, float bottom, Color a, Color b) {
        if (bottom <= top || roofLow >= bottom) return;
        const float from = std::max(top, roofLow);
        auto at = [&](float row) { return Color::Lerp(a, b, (row - top) / (bottom - top)); };
        auto columnsOf = [&](float upper, float lower) {
            uint32_t prev = 0;
            RenderVertex before[2], here[2];
            for (int c = 0; c < columns; ++c) {
                const float x = columnX(c), row = std::clamp(roof[static_cast<size_t>(c)], upper, lower);
                here[0] = {{x, row}, at(row), {}};
                here[1] = {{x, lower}, at(lower), {}};
                const uint32_t i0 = list.AddVertex(here[0]);
                list.AddVertex(here[1]);
                if (c > 0 && (row < lower || roof[static_cast<size_t>(c - 1)] < lower)) band(c, before, here, prev, i0);
                prev = i0;
                std::copy(here, here + 2, before);
            }
        };
        const float clearFrom = std::clamp(roofHigh, from, bottom), clearTo = std::clamp(floorHigh, clearFrom, bottom);
        if (clearFrom > from) columnsOf(from, clearFrom);
        if (clearTo > clearFrom)
            list.AddQuad({{0, clearFrom}, at(clearFrom), {}}, {{w, clearFrom}, at(clearFrom), {}},
                         {{w, clearTo}, at(clearTo), {}}, {{0, clearTo}, at(clearTo), {}});
        if (bottom > clearTo) columnsOf(clearTo, bottom);
    };
    auto highest = [&](size_t li) {
        float m = h;
        for (int c = 0; c < columns; ++c) m = std::min(m, crest[li][static_cast<size_t>(c)]);
        return m;
    };
    auto skyAt = [&](float row) {
        return Color::Lerp(t.skyTop, t.skyHorizon, horizon > 0 ? Clamp01(row / horizon) : 1.0f);
    };

    list.Begin(nullptr, {DrawBand::World, sortingOrder, 0});
    // Sky and hills together paint every pixel with opaque colours; translucent ones might not.
    if (t.skyTop.a >= 1 && t.skyHorizon.a >= 1 && std::all_of(t.hills.begin(), t.hills.end(), [](const HillLayer& l) {
            return l.color.a >= 1 && l.rimColor.a >= 1;
        }))
        list.MarkCoversTarget();
    float skyRect = highest(0);
    rect(0, skyRect, t.skyTop, skyAt(skyRect));
    strip(skyAt, [&](int c, float* r, Color* k) {
        float end = std::max(skyRect, crest[0][static_cast<size_t>(c)]);
        r[0] = skyRect;
        r[1] = std::clamp(horizon, skyRect, end);
        r[2] = end;
        for (int i = 0; i < 3; ++i) k[i] = skyAt(r[i]);
    });

    const float rim = std::max(2.0f, 0.6f * ppu);
    for (size_t li = 0; li < layers; ++li) {
        const HillLayer& layer = t.hills[li];
        const auto& top = crest[li];
        const auto& bottom = crest[li + 1];
        list.Begin(nullptr, {DrawBand::World, sortingOrder + 2 + static_cast<int>(li), 0});
        auto flat = [&](float) { return layer.color; };
        // The rim's colour fades over `rim` pixels below the crest, cut short where the next
        // layer begins; `cut` is the lowest end of that band over the screen.
        float cut = 0;
        for (int c = 0; c < columns; ++c) {
            auto u = static_cast<size_t>(c);
            cut = std::max(cut, std::min(bottom[u], top[u] + rim));
        }
        strip(nullptr, [&](int c, float* r, Color* k) {
            auto u = static_cast<size_t>(c);
            float band = std::min(bottom[u], top[u] + rim);
            r[0] = top[u];
            r[1] = band;
            r[2] = std::min(bottom[u], cut);
            k[0] = layer.rimColor;
            k[1] = Color::Lerp(layer.rimColor, layer.color, rim > 0 ? (band - top[u]) / rim : 1.0f);
            k[2] = layer.color;
        });
        // Where the next layer's crest crosses `cut` between two columns, the strip's bottom,
        // joined straight from one column to the next, runs above both: the triangle between it,
        // the crest and `cut` is this layer's too (the flat fill below starts at `cut`).
        for (int c = 1; c < columns; ++c) {
            const float b0 = bottom[static_cast<size_t>(c - 1)], b1 = bottom[static_cast<size_t>(c)];
            if (!((b0 < cut && b1 > cut) || (b0 > cut && b1 < cut))) continue;
            if (cut <= roof[static_cast<size_t>(c - 1)] && cut <= roof[static_cast<size_t>(c)]) continue;
            const float x0 = columnX(c - 1), x1 = columnX(c), xc = x0 + (x1 - x0) * (cut - b0) / (b1 - b0);
            const RenderVertex p{{x0, std::min(b0, cut)}, layer.color, {}}, q{{x1, std::min(b1, cut)}, layer.color, {}};
            const RenderVertex crossing{{xc, cut}, layer.color, {}};
            AddAbove(list, p, crossing, q, {x0, floor[static_cast<size_t>(c - 1)]},
                     {x1, floor[static_cast<size_t>(c)]});
        }
        // Below its rim the nearest layer is one colour down to the bottom of the screen; where
        // opaque ground drawn later covers the screen down to its bottom, it stops at the lowest
        // row that ground's surface reaches over the columns on either side (so that no pixel
        // between the two is left unfilled).
        if (li + 1 == layers && view.groundCover && !view.groundCover->empty()) {
            std::array<float, kMaxColumns> under;
            float fill = h;
            for (int c = 0; c < columns; ++c) {
                const float row = view.groundCover->CoveredFrom(columnX(std::max(0, c - 1)), columnX(c + 1), front);
                under[static_cast<size_t>(c)] = std::clamp(row, cut, h);
                fill = std::min(fill, under[static_cast<size_t>(c)]);
            }
            rect(cut, fill, layer.color, layer.color);
            strip(flat, [&](int c, float* r, Color* k) {
                r[0] = r[1] = fill;
                r[2] = under[static_cast<size_t>(c)];
                k[0] = k[1] = k[2] = layer.color;
            });
            continue;
        }
        float fill = std::max(cut, highest(li + 1));
        rect(cut, fill, layer.color, layer.color);
        strip(flat, [&](int c, float* r, Color* k) {
            r[0] = r[1] = fill;
            r[2] = std::max(fill, bottom[static_cast<size_t>(c)]);
            k[0] = k[1] = k[2] = layer.color;
        });
    }
}

}  // namespace engine

/*
 * Projects the hazard's box to pixels, clips it to a rectangle 8 pixels larger than the target on
 * each side, and fills what is left with alternating diagonal bands, then adds the dark line and
 * the teeth along the top edge. Everything goes into the one item that Collect begins, so AddBand
 * must run after Begin. The same half-plane cut, Clip, trims the box to the screen and cuts out
 * each stripe.
 */
#include "engine/render/hazard_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HazardRenderer, "HazardRenderer", engine::priority::kDefault);

void HazardRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("style", style);
    r("size", size);
    r("offset", offset);
}

namespace {
// Cutting a convex polygon adds at most one corner: 4 for the box, up to 8 after the four screen
// cuts, up to 10 after a band's two.
constexpr int kMaxPoly = 12;
using Poly = std::array<Vec2, kMaxPoly>;

// Keeps the part where sign * (Dot(p, axis) - limit) >= 0.
int Clip(const Vec2* in, int n, Vec2* out, Vec2 axis, float limit, float sign) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 p = in[i], q = in[(i + 1) % n];
        float sp = sign * (Vec2::Dot(p, axis) - limit), sq = sign * (Vec2::Dot(q, axis) - limit);
        if (sp >= 0 && m < kMaxPoly) out[m++] = p;
        // The edge crosses the line here. With sp = 3 and sq = -1 the new point lies 3/4 of the
        // way from p to q; as exactly one of them is negative, the divisor is never zero.
        if ((sp >= 0) != (sq >= 0) && m < kMaxPoly) out[m++] = p + (q - p) * (sp / (sp - sq));
    }
    return m;
}
}  // namespace

void AddBand(DrawList& list, const Vec2* poly, int count, Vec2 axis, float lo, float hi, Color color) {
    Poly a{}, b{};
    int n = Clip(poly, std::min(count, kMaxPoly), a.data(), axis, lo, 1);
    n = Clip(a.data(), n, b.data(), axis, hi, -1);
    // Bands that miss the polygon end here, before any vertex is added.
    if (n < 3) return;
    uint32_t first = list.AddVertex({b[0], color, {}});
    for (int i = 1; i < n; ++i) list.AddVertex({b[static_cast<size_t>(i)], color, {}});
    // A fan from the first corner, which fills the shape only because it is convex; the indices
    // rely on the vertices being added consecutively.
    for (int i = 1; i + 1 < n; ++i)
        list.AddTriangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
}

void HazardRenderer::Collect(DrawList& list, const RenderView& view) {
    Mat4 toWorld = transform().localToWorld();
    Vec2 half = size * 0.5f;
    float depth = 0;
    Vec2 corner[4] = {view.WorldToPixel(toWorld.MultiplyPoint({offset.x - half.x, offset.y + half.y, 0}), &depth),
                      view.WorldToPixel(toWorld.MultiplyPoint({offset.x + half.x, offset.y + half.y, 0})),
                      view.WorldToPixel(toWorld.MultiplyPoint({offset.x + half.x, offset.y - half.y, 0})),
                      view.WorldToPixel(toWorld.MultiplyPoint({offset.x - half.x, offset.y - half.y, 0}))};
    float ppu = view.pixelsPerUnit();
    float teeth = style.spikeHeight * ppu;
    Vec2 lo = corner[0], hi = corner[0];
    for (Vec2 c : corner) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    // Pixel y runs down, so the teeth need room above the box's top.
    if (!view.Overlaps({lo.x, lo.y - teeth}, hi)) return;

    // Work on the part of the box on screen, so a zone 400 m long costs what the screen shows.
    Vec2 screen[4] = {
        {-8, -8}, {view.width + 8.0f, -8}, {view.width + 8.0f, view.height + 8.0f}, {-8, view.height + 8.0f}};
    Poly box{}, tmp{};
    int n = 4;
    for (int i = 0; i < 4; ++i) box[static_cast<size_t>(i)] = corner[i];
    // Clip the box to the screen's rectangle, one side at a time.
    n = Clip(box.data(), n, tmp.data(), {1, 0}, screen[0].x, 1);
    n = Clip(tmp.data(), n, box.data(), {1, 0}, screen[1].x, -1);
    n = Clip(box.data(), n, tmp.data(), {0, 1}, screen[0].y, 1);
    // Four cuts swap the two buffers an even number of times, which leaves the result in `box`.
    n = Clip(tmp.data(), n, box.data(), {0, 1}, screen[2].y, -1);

    list.Begin(nullptr, {DrawBand::World, sortingOrder, depth});
    if (n >= 3) {
        // Stripes at 45 degrees on screen, every stripeWidth metres.
        const Vec2 axis{0.70710678f, -0.70710678f};
        float width = std::max(2.0f, style.stripeWidth * ppu);
        float uLo = Vec2::Dot(box[0], axis), uHi = uLo;
        for (int i = 1; i < n; ++i) {
            float u = Vec2::Dot(box[static_cast<size_t>(i)], axis);
            uLo = std::min(uLo, u);
            uHi = std::max(uHi, u);
        }
        // Stripes are counted from u = 0, not from the box's edge: with width 20 and u from -30 to
        // 50, k runs from -2 to 2, covering -40 to 60.
        long first = static_cast<long>(std::floor(uLo / width)), last = static_cast<long>(std::ceil(uHi / width));
        for (long k = first; k < last && k - first < 4000; ++k) {
            Color c = (k & 1) ? style.stripe : style.warning;
            AddBand(list, box.data(), n, axis, static_cast<float>(k) * width, static_cast<float>(k + 1) * width, c);
        }
    }

    // A dark top line and teeth along the visible part of the top edge.
    Vec2 tl = corner[0], tr = corner[1];
    if (tr.x < tl.x) std::swap(tl, tr);
    float left = std::max(tl.x, -teeth), right = std::min(tr.x, view.width + teeth);
    // Also keeps topAt from dividing by a width near zero.
    if (right <= left || tr.x - tl.x < 1) return;
    auto topAt = [&](float x) { return tl.y + (tr.y - tl.y) * (x - tl.x) / (tr.x - tl.x); };
    float line = std::max(2.0f, 0.08f * ppu);
    Vec2 l0{left, topAt(left)}, r0{right, topAt(right)};
    list.AddQuad({l0, style.stripe, {}}, {r0, style.stripe, {}}, {{r0.x, r0.y + line}, style.stripe, {}},
                 {{l0.x, l0.y + line}, style.stripe, {}});
    if (teeth <= 0) return;
    float tooth = std::max(4.0f, style.spikeWidth * ppu);
    // Counted from the box's own left end, so teeth stay put on it as the view scrolls: with tl.x
    // = -100, left = -20 and tooth = 30, k0 is 2 and that tooth starts at -40.
    long k0 = static_cast<long>(std::floor((left - tl.x) / tooth)),
         k1 = static_cast<long>(std::ceil((right - tl.x) / tooth));
    for (long k = k0; k < k1 && k - k0 < 4000; ++k) {
        float x0 = tl.x + static_cast<float>(k) * tooth, x1 = x0 + tooth;
        // Only whole teeth are drawn: a top edge 100 pixels long with 30-pixel teeth gets three,
        // and its last 10 pixels stay bare.
        if (x0 < tl.x - 0.5f || x1 > tr.x + 0.5f) continue;
        Vec2 a{x0, topAt(x0)}, b{x1, topAt(x1)}, tip{(x0 + x1) * 0.5f, (a.y + b.y) * 0.5f - teeth};
        Vec2 mid{(x0 + x1) * 0.5f, (a.y + b.y) * 0.5f};
        uint32_t i = list.AddVertex({a, style.warning, {}});
        list.AddVertex({mid, style.warning, {}});
        list.AddVertex({tip, style.warning, {}});
        list.AddVertex({b, style.stripe, {}});
        list.AddTriangle(i, i + 1, i + 2);
        list.AddTriangle(i + 1, i + 3, i + 2);
    }
}

}  // namespace engine

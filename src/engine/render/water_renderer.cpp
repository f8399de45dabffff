/*
 * Builds a strip of coloured triangles afresh from the mesh's bounds, leaving the mesh itself
 * alone. Collect leaves early when nothing would show, then walks columns from left to right,
 * asking Wave for the surface height at each. Scene time alone drives the motion, so no state is
 * kept between calls.
 */
#include "engine/render/water_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/type_registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(WaterRenderer, "WaterRenderer", engine::priority::kDefault);

void WaterRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("style", style);
}

float WaterRenderer::Wave(float x, double t) const {
    float k = 2 * kPi / style.waveLength;
    // Wrapped in double before narrowing, so a long-running clock loses no precision. The wrap
    // comes at 1000 whole turns, which the 1.3 factor below makes 1300, also whole: neither sine
    // jumps.
    float phase = static_cast<float>(std::fmod(t * style.waveSpeed * k, 2.0 * kPi * 1000.0));
    // The weights add up to 1, so the surface stays within waveHeight either way; the two waves
    // run in opposite directions.
    return style.waveHeight * (0.6f * std::sin(k * x - phase) + 0.4f * std::sin(1.7f * k * x + 1.3f * phase + 1.1f));
}

void WaterRenderer::Collect(DrawList& list, const RenderView& view) {
    auto* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!mesh || mesh->vertices.empty()) return;
    Vec2 lo = mesh->vertices[0].xy(), hi = lo;
    for (const Vec3& p : mesh->vertices) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Mat4 toWorld = transform().localToWorld();
    float depth = 0;
    Vec2 a = view.WorldToPixel(toWorld.MultiplyPoint({lo.x, lo.y, 0}), &depth);
    // Raised by waveHeight so that a crest still on screen keeps the water from being culled.
    Vec2 b = view.WorldToPixel(toWorld.MultiplyPoint({hi.x, hi.y + style.waveHeight, 0}));
    Vec2 pixLo{std::min(a.x, b.x), std::min(a.y, b.y)}, pixHi{std::max(a.x, b.x), std::max(a.y, b.y)};
    if (!view.Overlaps(pixLo, pixHi)) return;

    // Only the columns on screen, about every 0.4 m (local x of the screen's edges, unrotated).
    float ppu = view.pixelsPerUnit();
    Vec3 scale = transform().lossyScale();
    float sx = std::fabs(scale.x) > 1e-6f ? std::fabs(scale.x) : 1.0f;
    float left = lo.x, right = hi.x;
    if (pixHi.x > pixLo.x) {
        // A box from 0 to 100 over pixels -200 to 800 gives 0.1 a pixel; a view 500 wide then
        // keeps 20 to 70.
        float perPixel = (hi.x - lo.x) / (pixHi.x - pixLo.x);
        left = std::max(lo.x, lo.x + (0 - pixLo.x) * perPixel);
        right = std::min(hi.x, lo.x + (static_cast<float>(view.width) - pixLo.x) * perPixel);
    }
    if (right <= left) return;
    // In local units, the wider of 0.4 world units and 6 pixels: at ppu 10 and scale 2, max(0.2,
    // 0.3) = 0.3.
    float step = std::max(0.4f / sx, 6.0f / (ppu * sx));
    int columns = std::min(2000, static_cast<int>(std::ceil((right - left) / step)));
    double now = scene() ? scene()->time.time : 0.0;

    list.Begin(nullptr, {DrawBand::World, sortingOrder, depth});
    uint32_t prev = 0;
    for (int c = 0; c <= columns; ++c) {
        // The last column is pulled back to `right`, so the strip ends exactly there.
        float x = std::min(right, left + static_cast<float>(c) * step);
        float top = hi.y + Wave(x, now);
        Vec2 pTop = view.WorldToPixel(toWorld.MultiplyPoint({x, top, 0}));
        Vec2 pFoam = view.WorldToPixel(toWorld.MultiplyPoint({x, top - style.foamWidth, 0}));
        Vec2 pMid = view.WorldToPixel(toWorld.MultiplyPoint({x, std::max(lo.y, top - 1.2f), 0}));
        Vec2 pBottom = view.WorldToPixel(toWorld.MultiplyPoint({x, lo.y, 0}));
        uint32_t i0 = list.AddVertex({pTop, style.foam, {}});
        list.AddVertex({pFoam, style.foam, {}});
        // Same point as the vertex before it, in another colour, so foam meets water in a sharp
        // edge.
        list.AddVertex({pFoam, style.top, {}});
        list.AddVertex({pMid, Color::Lerp(style.top, style.deep, 0.35f), {}});
        list.AddVertex({pBottom, style.deep, {}});
        if (c > 0) {
            // Band 1 is skipped: it lies between the two coincident points and has no height.
            for (uint32_t k : {0u, 2u, 3u}) {
                list.AddTriangle(prev + k, i0 + k, prev + k + 1);
                list.AddTriangle(prev + k + 1, i0 + k, i0 + k + 1);
            }
        }
        prev = i0;
    }
}

}  // namespace engine

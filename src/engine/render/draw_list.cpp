/*
 * Gathers a frame's triangles into shared vertex and index arrays, with items that each describe
 * one contiguous range of both. Begin opens an item, the Add methods extend the last one, and Sort
 * then reorders the item records while the arrays stay put. Adding geometry therefore has to be
 * finished before Sort, since the last item is no longer the newest afterwards.
 * AddTexturedTriangle sits on top of this and splits a triangle by texture tile before adding the
 * pieces.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "engine/common/log.h"

namespace engine {

void DrawList::Clear() {
    _items.clear();
    _vertices.clear();
    _indices.clear();
    _coversTarget = false;
}

void DrawList::Begin(std::shared_ptr<Texture> texture, DrawKey key, BlendMode blend) {
    if (!_items.empty() && _items.back().vertexCount == 0) _items.pop_back();  // an item left empty
    DrawItem item;
    item.texture = std::move(texture);
    item.blend = blend;
    item.key = key;
    // The ranges start at the current ends of the arrays, which is why only the last item can
    // grow.
    item.firstVertex = static_cast<uint32_t>(_vertices.size());
    item.firstIndex = static_cast<uint32_t>(_indices.size());
    item.sequence = static_cast<uint32_t>(_items.size());
    _items.push_back(std::move(item));
}

uint32_t DrawList::AddVertex(const RenderVertex& v) {
    // Geometry added before any Begin goes into an untextured item with the default key.
    if (_items.empty()) Begin(nullptr, {});
    _vertices.push_back(v);
    return _items.back().vertexCount++;
}

void DrawList::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    if (_items.empty()) return;
    _indices.push_back(a);
    _indices.push_back(b);
    _indices.push_back(c);
    _items.back().indexCount += 3;
}

void DrawList::AddQuad(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c, const RenderVertex& d) {
    // Indices count from the item's first vertex: the first quad of an item uses 0 to 3, the
    // second starts at i = 4. Both triangles share the diagonal from a to c.
    uint32_t i = AddVertex(a);
    AddVertex(b);
    AddVertex(c);
    AddVertex(d);
    AddTriangle(i, i + 1, i + 2);
    AddTriangle(i, i + 2, i + 3);
}

void DrawList::AddRect(Vec2 topLeft, Vec2 size, Color color, DrawKey key) {
    Begin(nullptr, key);
    AddQuad({topLeft, color, {0, 0}}, {{topLeft.x + size.x, topLeft.y}, color, {1, 0}}, {topLeft + size, color, {1, 1}},
            {{topLeft.x, topLeft.y + size.y}, color, {0, 1}});
}

uint32_t DrawList::currentVertexCount() const { return _items.empty() ? 0 : _items.back().vertexCount; }

void DrawList::FitVertices(size_t firstVertex, Vec2 topLeft, Vec2 size) {
    // Nothing was added since firstVertex, so there is no box to measure.
    if (firstVertex >= _vertices.size()) return;
    Vec2 lo = _vertices[firstVertex].position, hi = lo;
    for (size_t i = firstVertex; i < _vertices.size(); ++i) {
        const Vec2 p = _vertices[i].position;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // A flat box (no width or no height) is spread from its edge.
    const Vec2 span = hi - lo;
    for (size_t i = firstVertex; i < _vertices.size(); ++i) {
        Vec2& p = _vertices[i].position;
        // Maps the old box linearly onto the new one: with a box from x = 10 to 30, topLeft.x =
        // 100 and size.x = 50, a vertex at 20 lands on 125.
        p.x = topLeft.x + (span.x > 0 ? (p.x - lo.x) / span.x : 0.0f) * size.x;
        p.y = topLeft.y + (span.y > 0 ? (p.y - lo.y) / span.y : 0.0f) * size.y;
    }
}

void DrawList::MarkCover() {
    if (!_items.empty()) _items.back().coversTarget = true;
}

void DrawList::Sort() {
    // Begin discards an empty item only when another one follows, so the last one is dropped here.
    if (!_items.empty() && _items.back().vertexCount == 0) _items.pop_back();
    std::stable_sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.key.band != b.key.band) return a.key.band < b.key.band;
        if (a.key.order != b.key.order) return a.key.order < b.key.order;
        if (a.key.depth != b.key.depth) return a.key.depth > b.key.depth;
        return a.sequence < b.sequence;
    });
    // The reverse search finds the cover that is drawn last. base() points one past it, so
    // std::prev gives the cover itself, which is kept: from A, cover B, C only A is erased. The
    // vertices of erased items remain in the array, because the offsets of the surviving items
    // count from its start.
    auto cover = std::find_if(_items.rbegin(), _items.rend(), [](const DrawItem& i) { return i.coversTarget; });
    if (cover != _items.rend()) {
        _items.erase(_items.begin(), std::prev(cover.base()));
        _coversTarget = true;  // the cover paints every pixel: no clear is needed under it
    }
}

namespace {

RenderVertex Mix(const RenderVertex& a, const RenderVertex& b, float t) {
    return {a.position + (b.position - a.position) * t, Color::Lerp(a.color, b.color, t), a.uv + (b.uv - a.uv) * t};
}

// At most 3 + 4 vertices after four half-plane cuts of a triangle.
using Poly = std::array<RenderVertex, 8>;

// Keeps the part of `in` where sign * (coord - limit) >= 0, coord being u (axis 0) or v (axis 1).
int Cut(const Poly& in, int n, Poly& out, int axis, float limit, float sign) {
    int m = 0;
    auto side = [&](const RenderVertex& v) { return sign * ((axis == 0 ? v.uv.x : v.uv.y) - limit); };
    for (int i = 0; i < n; ++i) {
        const RenderVertex& p = in[static_cast<size_t>(i)];
        const RenderVertex& q = in[static_cast<size_t>((i + 1) % n)];
        float sp = side(p), sq = side(q);
        if (sp >= 0 && m < 8) out[static_cast<size_t>(m++)] = p;
        // An edge that crosses the limit gets a new vertex at the crossing. From u = 0.5 to 1.5
        // with limit 1 and sign -1, sp = 0.5 and sq = -0.5, so t = 0.5. The two sides differ in
        // sign here, so the divisor is not zero.
        if ((sp >= 0) != (sq >= 0) && m < 8) out[static_cast<size_t>(m++)] = Mix(p, q, sp / (sp - sq));
    }
    return m;
}

void Emit(DrawList& list, const RenderVertex* v, int n, Vec2 shift) {
    uint32_t first = 0;
    for (int i = 0; i < n; ++i) {
        RenderVertex w = v[i];
        // Shifting by the tile's corner brings coordinates into 0..1: u = 2.25 in tile 2 becomes
        // 0.25. The clamp absorbs rounding at the cuts, and with a zero shift it does all the work
        // of clamp mode.
        w.uv = {Clamp01(w.uv.x - shift.x), Clamp01(w.uv.y - shift.y)};
        uint32_t idx = list.AddVertex(w);
        if (i == 0) first = idx;
    }
    // A fan from the first vertex is enough because cutting a triangle by half-planes leaves a
    // convex shape: 5 vertices give 3 triangles.
    for (int i = 1; i + 1 < n; ++i)
        list.AddTriangle(first, first + static_cast<uint32_t>(i), first + static_cast<uint32_t>(i) + 1);
}

constexpr long kMaxTilesPerTriangle = 4096;

}  // namespace

void AddTexturedTriangle(DrawList& list, const RenderVertex& a, const RenderVertex& b, const RenderVertex& c,
                         bool clamp) {
    const RenderVertex tri[3] = {a, b, c};
    if (clamp) {
        Emit(list, tri, 3, {0, 0});
        return;
    }
    float minU = std::min({a.uv.x, b.uv.x, c.uv.x}), maxU = std::max({a.uv.x, b.uv.x, c.uv.x});
    float minV = std::min({a.uv.y, b.uv.y, c.uv.y}), maxV = std::max({a.uv.y, b.uv.y, c.uv.y});
    // Converting a non-finite value to long below would be undefined.
    if (!std::isfinite(minU) || !std::isfinite(maxU) || !std::isfinite(minV) || !std::isfinite(maxV)) return;
    float u0 = std::floor(minU), v0 = std::floor(minV);
    // Whole tiles: a triangle ending exactly on a tile line stays in one tile.
    long tilesU = std::max(1L, static_cast<long>(std::ceil(maxU - u0)));
    // For v from 0.25 to 2.5, v0 is 0 and the count is 3. The minimum of 1 covers a triangle with
    // constant v on a tile line.
    long tilesV = std::max(1L, static_cast<long>(std::ceil(maxV - v0)));
    if (tilesU == 1 && tilesV == 1) {
        Emit(list, tri, 3, {u0, v0});
        return;
    }
    // Bounds the nested loops below. The warning is logged once per run, not once per triangle.
    if (tilesU * tilesV > kMaxTilesPerTriangle) {
        static bool reported = false;
        if (!reported) Log::Warning("a triangle spans more than 4096 texture tiles: drawn with clamped coordinates");
        reported = true;
        Emit(list, tri, 3, {u0, v0});
        return;
    }
    for (long i = 0; i < tilesU; ++i) {
        float cu = u0 + static_cast<float>(i);
        Poly p0{}, p1{};
        p0[0] = a;
        p0[1] = b;
        p0[2] = c;
        // Two cuts leave the strip between cu and cu + 1, with the result back in p0.
        int n = Cut(p0, 3, p1, 0, cu, 1);
        n = Cut(p1, n, p0, 0, cu + 1, -1);
        if (n < 3) continue;
        for (long j = 0; j < tilesV; ++j) {
            float cv = v0 + static_cast<float>(j);
            Poly q0{}, q1{};
            // Each row cuts the same strip, so p0 must stay intact and the results go to q1 and
            // q0.
            int m = Cut(p0, n, q1, 1, cv, 1);
            m = Cut(q1, m, q0, 1, cv + 1, -1);
            if (m >= 3) Emit(list, q0.data(), m, {cu, cv});
        }
    }
}

}  // namespace engine

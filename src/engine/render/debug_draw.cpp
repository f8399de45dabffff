/*
 * Breaks debug shapes down into line segments in one list: circles, polygons and crosses all end
 * in DrawLine. Collect runs the registered providers, which draw back into this same object, and
 * returns the list without emptying it, so lines pile up until Clear is called.
 */
#include "engine/render/debug_draw.h"

#include <algorithm>

namespace engine {

void DebugDraw::DrawLine(Vec2 a, Vec2 b, Color color) { _lines.push_back({a, b, color}); }

void DebugDraw::DrawCircle(Vec2 centre, float radius, Color color, int segments) {
    segments = std::max(segments, 3);
    Vec2 prev = centre + Vec2{radius, 0};
    for (int i = 1; i <= segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vec2 p = centre + Vec2{radius * std::cos(a), radius * std::sin(a)};
        DrawLine(prev, p, color);
        prev = p;
    }
    DrawLine(centre, centre + Vec2{radius, 0}, color);  // shows the rotation of wheels
}

void DebugDraw::DrawPolygon(std::span<const Vec2> points, Color color) {
    // The modulo closes the outline: with 4 points, i = 3 joins point 3 to point 0. An empty span
    // draws nothing.
    for (size_t i = 0; i < points.size(); ++i) DrawLine(points[i], points[(i + 1) % points.size()], color);
}

void DebugDraw::DrawCross(Vec2 centre, float size, Color color) {
    DrawLine(centre - Vec2{size, 0}, centre + Vec2{size, 0}, color);
    DrawLine(centre - Vec2{0, size}, centre + Vec2{0, size}, color);
}

int DebugDraw::AddProvider(Provider provider) {
    _providers.emplace_back(_nextId, std::move(provider));
    // Ids only count up, so a removed provider's id is not handed out again.
    return _nextId++;
}

void DebugDraw::RemoveProvider(int id) {
    std::erase_if(_providers, [id](auto& p) { return p.first == id; });
}

const std::vector<DebugDraw::Line>& DebugDraw::Collect() {
    auto providers = _providers;  // a provider may remove itself
    for (auto& [id, p] : providers) p(*this);
    return _lines;
}

}  // namespace engine

#pragma once
// How many screens' worth of pixels a frame's triangles cover on a target of `width` x `height`
// (each pixel counted as often as it is covered, what falls off the target left out): what a
// software rasteriser shades, a figure that other load on the machine does not change.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/draw_list.h"

namespace bench {

// Area of the triangle (a, b, c) inside the target: the triangle clipped by its four edges in turn.
inline double AreaOnScreen(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c, float w, float h) {
    std::vector<engine::Vec2> poly{a, b, c}, next;
    auto clip = [&](auto inside, auto cross) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const engine::Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
            if (inside(p)) next.push_back(p);
            if (inside(p) != inside(q)) next.push_back(cross(p, q));
        }
        poly.swap(next);
    };
    auto atX = [](float x) {
        return [x](engine::Vec2 p, engine::Vec2 q) { return p + (q - p) * ((x - p.x) / (q.x - p.x)); };
    };
    auto atY = [](float y) {
        return [y](engine::Vec2 p, engine::Vec2 q) { return p + (q - p) * ((y - p.y) / (q.y - p.y)); };
    };
    clip([](engine::Vec2 p) { return p.x >= 0; }, atX(0));
    clip([w](engine::Vec2 p) { return p.x <= w; }, atX(w));
    clip([](engine::Vec2 p) { return p.y >= 0; }, atY(0));
    clip([h](engine::Vec2 p) { return p.y <= h; }, atY(h));
    double area = 0;
    for (size_t i = 0; i < poly.size(); ++i) area += engine::Vec2::Cross(poly[i], poly[(i + 1) % poly.size()]);
    return std::abs(area) / 2;
}

inline double ScreensFilled(const engine::DrawList& list, float width, float height) {
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    double area = 0;
    for (const engine::DrawItem& item : list.items())
        for (uint32_t k = 0; k + 2 < item.indexCount; k += 3)
            area += AreaOnScreen(v[item.firstVertex + idx[item.firstIndex + k]].position,
                                 v[item.firstVertex + idx[item.firstIndex + k + 1]].position,
                                 v[item.firstVertex + idx[item.firstIndex + k + 2]].position, width, height);
    return area / (static_cast<double>(width) * height);
}

}  // namespace bench

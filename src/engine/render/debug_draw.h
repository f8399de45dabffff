#pragma once
// The debug overlay: lines, circles and polygons in world units, drawn over everything while the
// overlay is shown (a key toggles it in the windowed game). Any layer adds a provider that fills
// the list each shown frame (the physics layer draws colliders and joints); one-off shapes can
// also be added for the next frame only.
#include <functional>
#include <span>
#include <vector>

#include "engine/common/math.h"

namespace engine {

class DebugDraw {
public:
    struct Line {
        Vec2 a, b;
        Color color;
    };
    using Provider = std::function<void(DebugDraw&)>;

    bool enabled = false;
    float lineWidth = 2;  // pixels

    void DrawLine(Vec2 a, Vec2 b, Color color);
    void DrawCircle(Vec2 centre, float radius, Color color, int segments = 24);
    // A closed outline through the points.
    void DrawPolygon(std::span<const Vec2> points, Color color);
    void DrawCross(Vec2 centre, float size, Color color);

    int AddProvider(Provider provider);
    void RemoveProvider(int id);

    // Runs the providers and returns every line of this frame; the renderer then clears them.
    const std::vector<Line>& Collect();
    void Clear() { _lines.clear(); }
    const std::vector<Line>& lines() const { return _lines; }

private:
    std::vector<Line> _lines;
    std::vector<std::pair<int, Provider>> _providers;
    int _nextId = 1;
};

}  // namespace engine

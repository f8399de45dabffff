#pragma once
// One frame's drawing: textured or coloured triangles in screen pixels (origin top-left, y down),
// grouped in items that are sorted, then drawn in order. The world renderers, the UI and the
// debug overlay all add to the same list.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/common/math.h"
#include "engine/render/texture.h"

namespace engine {

struct RenderVertex {
    Vec2 position;  // screen pixels
    Color color = Color::White();
    Vec2 uv;  // within 0..1 (the device rejects anything else)
};

// Bands are drawn one after the other: the world, then the screen-space UI, then the overlay.
enum class DrawBand : uint8_t { World = 0, Screen = 1, Overlay = 2 };
enum class BlendMode : uint8_t { Alpha = 0, Additive = 1 };

struct DrawKey {
    DrawBand band = DrawBand::World;
    int order = 0;  // lower first within a band (sorting order, canvas order)
    float depth = 0;  // distance from the camera: farther first within one order
};

struct DrawItem {
    std::shared_ptr<Texture> texture;  // null: flat vertex colours
    BlendMode blend = BlendMode::Alpha;
    DrawKey key;
    uint32_t firstVertex = 0, vertexCount = 0;
    uint32_t firstIndex = 0, indexCount = 0;  // indices are relative to firstVertex
    uint32_t sequence = 0;  // order of addition, the last tie-break
    bool coversTarget = false;  // paints every pixel of the target opaquely (DrawList::MarkCover)
};

class DrawList {
public:
    void Clear();
    // Starts an item; the vertices and triangles added next belong to it.
    void Begin(std::shared_ptr<Texture> texture, DrawKey key, BlendMode blend = BlendMode::Alpha);
    // Index of the vertex within the current item.
    uint32_t AddVertex(const RenderVertex& v);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // A quad from four corners given in order round it.
    void AddQuad(const RenderVertex& a, const RenderVertex& b, const RenderVertex& c, const RenderVertex& d);
    // An axis-aligned flat-coloured rectangle in screen pixels.
    void AddRect(Vec2 topLeft, Vec2 size, Color color, DrawKey key);
    // Vertices of the current item so far (to cut textured triangles in place).
    uint32_t currentVertexCount() const;
    // Moves the vertices from `firstVertex` on (all added since then) so that their bounding box
    // becomes the rectangle at `topLeft` of `size`, in screen pixels.
    void FitVertices(size_t firstVertex, Vec2 topLeft, Vec2 size);
    // Declares that the current item paints every pixel of the target opaquely: whatever sorts
    // before it cannot be seen, so Sort drops it and the device never fills it.
    void MarkCover();

    // Stable: band, then order, then depth (farther first), then addition order. Items before the
    // last one marked as a cover are dropped, and the list then covers the target.
    void Sort();
    // Said by a source that paints every pixel of the target with opaque triangles (a backdrop):
    // the device then needs no clear first. Cleared with the list.
    void MarkCoversTarget() { _coversTarget = true; }
    bool coversTarget() const { return _coversTarget; }

    const std::vector<DrawItem>& items() const { return _items; }
    const std::vector<RenderVertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    size_t triangleCount() const { return _indices.size() / 3; }

private:
    std::vector<DrawItem> _items;
    std::vector<RenderVertex> _vertices;
    std::vector<uint32_t> _indices;
    bool _coversTarget = false;
};

// Adds the triangle (a, b, c) to the current item of `list`, cut along whole texture-coordinate
// lines so that every piece has its coordinates within 0..1: a repeating or scrolling texture
// drawn by a device that refuses coordinates outside 0..1. With `clamp`, coordinates are clamped.
void AddTexturedTriangle(DrawList& list, const RenderVertex& a, const RenderVertex& b, const RenderVertex& c,
                         bool clamp);

}  // namespace engine

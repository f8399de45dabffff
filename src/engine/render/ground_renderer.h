#pragma once
// Draws its object's ground mesh (the MeshFilter's) in bands instead of flat colours: a light edge
// along the top of every upward face, a bright surface strip with little tufts hanging from it,
// a shadow line, a body that darkens with depth and carries small stones, and a darker band
// inside steep faces. The body reaches `reach` metres below the mesh's lowest point, so a cliff
// never shows where its mesh ends. The art is built once per mesh, in the object's space.
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/world_theme.h"

namespace engine {

// The faces of `mesh` that look up (outline edges at most 60 degrees from level), each from its
// left end to its right one, in the mesh's space: where the surface strip runs and decor stands.
std::vector<std::pair<Vec2, Vec2>> GroundTopEdges(const Mesh& mesh);

// The edges of `mesh` only one triangle has (its outline), in the mesh's space.
std::vector<std::pair<Vec2, Vec2>> MeshOutline(const Mesh& mesh);

// The banded art of `mesh` in its own space; `seed` places the stones. With `surface`, and a
// `reach` above 0: the upper outline the body's columns hang from down to the art's lowest point,
// each segment from left to right, in order of their left ends.
void BuildGroundArt(const Mesh& mesh, const GroundStyle& style, float reach, uint32_t seed, Mesh& art,
                    std::vector<std::pair<Vec2, Vec2>>* surface = nullptr);

class GroundRenderer : public Renderer {
public:
    GroundStyle style;
    // Metres the body reaches below the mesh's lowest point; below 0: the theme's, once given one.
    float reach = -1;

    void Reflect(Reflector& r) override;
    void Collect(DrawList& list, const RenderView& view) override;
    // A body reaching below the bottom of the target covers it from the surface down; a piece
    // ending where its mesh does (a roof) covers it from the top down where its mesh reaches above it.
    void AddCover(const RenderView& view, GroundCover& cover) override;
    // Rebuilds the art on the next frame (after a change of style or reach).
    void Invalidate() { _built = nullptr; }
    const Mesh& art() const { return _art; }

private:
    // Builds the art when the mesh changed; false with no mesh.
    bool EnsureArt();
    // What the mesh covers of the target from its top down, the mesh's space mapped to the
    // target's by `origin` and `scale` per axis.
    void AddCeiling(const RenderView& view, GroundCover& cover, Vec2 origin, Vec2 scale);

    const Mesh* _built = nullptr;  // the mesh the art was made from
    std::shared_ptr<Mesh> _keep;  // keeps that mesh alive, so a new one never shares its address
    Mesh _art;
    Vec2 _lo, _hi;  // the art's bounds in object space
    std::vector<std::pair<Vec2, Vec2>> _surface;  // the body's upper outline (with a reach)
    std::vector<Vec2> _coverLeft, _coverRight;  // that outline on screen, kept between frames
    std::vector<std::pair<Vec2, Vec2>> _outline;  // the mesh's outline (without a reach)
    std::vector<float> _ceiling;  // per column of the cover, scratch
    static constexpr uint32_t kNotAdded = ~0u;
    std::vector<Vec2> _onScreen;  // per vertex of the art, this frame, scratch
    std::vector<uint32_t> _added;  // per vertex of the art: its index in the frame's item, scratch
};

}  // namespace engine

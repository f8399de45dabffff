#pragma once
// Draws its object's water mesh (the MeshFilter's, taken as the box it spans) as a body that
// deepens in colour from its surface down, under a surface that rolls in waves with game time
// and a light line of foam along it. Only the drawing moves: the water's collider stays flat.
#include "engine/render/renderer.h"
#include "engine/render/world_theme.h"

namespace engine {

class WaterRenderer : public Renderer {
public:
    WaterStyle style;

    void Reflect(Reflector& r) override;
    void Collect(DrawList& list, const RenderView& view) override;
    // Height of the drawn surface above the box's top at local x and time `t`.
    float Wave(float x, double t) const;
};

}  // namespace engine

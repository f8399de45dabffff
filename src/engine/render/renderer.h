#pragma once
// Base of the components that draw in the world (meshes, sprites, particles). While enabled on an
// active object it is listed with the scene's RenderSystem, which asks it each frame to add its
// triangles to the frame's DrawList.
#include "engine/render/draw_list.h"
#include "engine/render/ground_cover.h"
#include "engine/render/render_view.h"
#include "engine/scene/component.h"

namespace engine {

class Renderer : public Component {
public:
    // Lower draws first (behind); the camera depth decides within one order.
    int sortingOrder = 0;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // Adds this frame's triangles, already projected with `view`.
    virtual void Collect(DrawList& list, const RenderView& view) = 0;
    // Asked before the frame is collected: adds to `cover` what this renderer will paint opaquely
    // down to the bottom of the target (ground), which what is drawn behind it need not fill.
    virtual void AddCover(const RenderView& view, GroundCover& cover) {
        (void)view;
        (void)cover;
    }

private:
    friend class RenderSystem;
    size_t _listedAt = ~size_t{0};  // its place in the RenderSystem's list while listed
};

}  // namespace engine

#pragma once
// Draws a hazard's box (a kill zone's trigger, a spike strip) in the one warning look every hazard
// shares: diagonal stripes of the warning colour and a dark one, a dark line along the top and a
// row of teeth standing on it, so the danger reads by shape as well as by colour.
#include "engine/render/renderer.h"
#include "engine/render/world_theme.h"

namespace engine {

class HazardRenderer : public Renderer {
public:
    HazardStyle style;
    Vec2 size{1, 1};  // the box, in the object's space, centred on `offset`
    Vec2 offset;

    void Reflect(Reflector& r) override;
    void Collect(DrawList& list, const RenderView& view) override;
};

// Adds to the current item of `list` the part of the convex polygon `poly` (pixels) between the
// lines u = lo and u = hi, u being Dot(point, axis). Used to cut stripes.
void AddBand(DrawList& list, const Vec2* poly, int count, Vec2 axis, float lo, float hi, Color color);

}  // namespace engine

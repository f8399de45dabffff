#pragma once
// Paints what lies behind a level, from its WorldTheme: the sky's gradient from the top of the
// screen down to the horizon, a sun, drifting clouds and the hill layers, each layer moving with
// the camera by its own parallax factor. Drawn in screen space from the view each frame, so it
// always fills the screen whatever the camera does; it keeps nothing per frame.
#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/world_theme.h"

namespace engine {

class WorldBackdrop : public Renderer {
public:
    std::shared_ptr<WorldTheme> theme;

    WorldBackdrop() { sortingOrder = -300; }
    void Reflect(Reflector& r) override;
    // Sky at sortingOrder, sun and clouds one above, then each hill layer one above the last.
    void Collect(DrawList& list, const RenderView& view) override;

    // Height of a layer's crest at layer coordinate `s` (metres), from 0 up to its `height`.
    static float CrestHeight(const HillLayer& layer, float s);
    // Screen row of the far layer's foot: where the sky meets the horizon.
    static float HorizonRow(const WorldTheme& theme, const RenderView& view);
};

}  // namespace engine

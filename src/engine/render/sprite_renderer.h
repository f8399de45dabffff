#pragma once
// Draws a sprite as a quad on the object's plane: pivot on the object's position, size from the
// sprite's pixels per unit, tinted by `color`, optionally mirrored.
#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    void Reflect(Reflector& r) override;
    void Collect(DrawList& list, const RenderView& view) override;
};

}  // namespace engine

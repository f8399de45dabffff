#pragma once
// Pictures that dress a level (trees, rocks, signs) drawn by one renderer: each stands with the
// middle of its bottom edge on its position (in the object's space) and is `height` metres tall.
// Decor has no collider and moves nothing; it is drawn behind the ground by default.
// {"type": "DecorLayer", "items": [{"sprite": "Sprites/World/Sign", "position": [12, 0], "height": 1.4}]}
#include <memory>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

struct DecorItem {
    std::shared_ptr<Sprite> sprite;
    Vec2 position;
    float height = 1;
    bool flip = false;
    Color tint = Color::White();
    void Reflect(Reflector& r) {
        r("sprite", sprite);
        r("position", position);
        r("height", height);
        r("flip", flip);
        r("tint", tint);
    }
};

class DecorLayer : public Renderer {
public:
    std::vector<DecorItem> items;

    DecorLayer() { sortingOrder = -20; }
    void Reflect(Reflector& r) override;
    void Collect(DrawList& list, const RenderView& view) override;
};

}  // namespace engine

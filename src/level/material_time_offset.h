#pragma once
// Scrolls the main texture of a renderer's own material every frame (water, conveyor art). The
// offset grows without bound; the texture repeats.
#include "base/zv_behaviour.h"
#include "engine/common/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/ref.h"

namespace game {

class MaterialTimeOffset : public ZVBehaviour {
public:
    engine::Ref<engine::MeshRenderer> render;
    engine::Vec2 scrollDirection;  // texture units, scaled by scrollSpeed per second
    float scrollSpeed = 0.5f;

    void Reflect(engine::Reflector& r) override;
    void OnUpdate() override;
};

}  // namespace game

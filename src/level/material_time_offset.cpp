/*
 * Advances a material's texture offset by direction, speed and frame time on each update. The
 * offset is read back from the material, so movement continues from whatever value it holds.
 */
#include "level/material_time_offset.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MaterialTimeOffset, "MaterialTimeOffset", engine::priority::kDefault);

void MaterialTimeOffset::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("render", render);
    r("scrollDirection", scrollDirection);
    r("scrollSpeed", scrollSpeed);
}

void MaterialTimeOffset::OnUpdate() {
    engine::MeshRenderer* renderer = render.get();
    engine::Material* material = renderer ? renderer->material() : nullptr;
    if (!material) return;
    float dt = scene()->time.deltaTime;
    engine::Vec2 offset = material->GetTextureOffset("_MainTex");
    // With direction (1, 0), speed 0.5 and a 0.02 second frame, x grows by 0.01, or 0.5 per second
    // at any frame rate.
    offset = {offset.x + scrollDirection.x * scrollSpeed * dt, offset.y + scrollDirection.y * scrollSpeed * dt};
    material->SetTextureOffset("_MainTex", offset);
}

}  // namespace game

/*
 * Copies the target's position alone, leaving this object's rotation and scale as they are, and
 * does nothing while `posPlatf` is empty.
 */
#include "level/platform_update.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PlatformUpdate, "PlatformUpdate", engine::priority::kDefault);

void PlatformUpdate::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("posPlatf", posPlatf);
}

void PlatformUpdate::OnFixedUpdate() {
    if (engine::SceneObject* target = posPlatf.get()) transform().SetPosition(target->transform().position());
}

}  // namespace game

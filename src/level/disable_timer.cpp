/*
 * Schedules a single callback at start, which deactivates the whole object rather than just this
 * component.
 */
#include "level/disable_timer.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DisableTimer, "DisableTimer", engine::priority::kDefault);

void DisableTimer::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("upTime", upTime);
}

void DisableTimer::OnStart() {
    InvokeCallback(upTime, [this] { gameObject()->SetActive(false); });
}

}  // namespace game

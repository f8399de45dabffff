/*
 * Ties an event asset to one scene object: it subscribes at start, switches the object from the
 * raised boolean and unsubscribes on destruction.
 */
#include "vehicles/ui_effector.h"

#include <any>
#include <typeindex>

#include "base/event_so.h"
#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIEffector, "UIEffector", engine::priority::kDefault);

void UIEffector::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("effectorEvent", effectorEvent);
    r("ui", ui);
}

void UIEffector::OnStart() {
    if (!effectorEvent) return;
    _listener = effectorEvent->AddListener([this](std::type_index, const std::any& data) {
        // The pointer form of any_cast gives null for another payload type instead of throwing, so
        // the object then keeps its state.
        const bool* show = std::any_cast<bool>(&data);
        if (!show) {
            engine::Log::Error("UIEffector: the event's payload is not a boolean", gameObject());
            return;
        }
        if (engine::SceneObject* target = ui.get()) target->SetActive(*show);
    });
}

void UIEffector::OnDestroy() {
    // Zero means OnStart registered nothing. The listener captures this and must not outlive the
    // component.
    if (effectorEvent && _listener) effectorEvent->RemoveListener(_listener);
    ZVBehaviour::OnDestroy();
}

}  // namespace game

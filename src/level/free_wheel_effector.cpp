/*
 * Relays two vehicle triggers to one shared event channel as true and false. OnStart subscribes to
 * both and keeps the listener ids, which OnDestroy needs to unsubscribe; Raise is the common way
 * out to the channel.
 */
#include "level/free_wheel_effector.h"

#include <typeindex>

#include "engine/scene/scene_object.h"

#include "engine/reflection/type_registry.h"
#include "level/car_trigger.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FreeWheelEffector, "FreeWheelEffector", engine::priority::kDefault);

void FreeWheelEffector::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("raisedEvent", raisedEvent);
    r("inputDeactivateTrigger", inputDeactivateTrigger);
    r("inputReactivateTrigger", inputReactivateTrigger);
}

void FreeWheelEffector::OnStart() {
    // The controller passed by the trigger is ignored, so whichever vehicle enters raises the
    // event. This trigger is required, hence the logged error.
    if (CarTrigger* t = inputDeactivateTrigger.get())
        _deactivateListener = t->onCarTrigger.AddListener([this](AVehicleController*) { Raise(true); });
    else engine::Log::Error("FreeWheelEffector: no inputDeactivateTrigger on " + gameObject()->Path(), gameObject());
    // Optional, so its absence is not logged; the effector then raises no `false`.
    if (CarTrigger* t = inputReactivateTrigger.get())
        _reactivateListener = t->onCarTrigger.AddListener([this](AVehicleController*) { Raise(false); });
}

void FreeWheelEffector::OnDestroy() {
    // The triggers may outlive this effector: their listeners must not call into it.
    if (CarTrigger* t = inputDeactivateTrigger.get()) t->onCarTrigger.RemoveListener(_deactivateListener);
    if (CarTrigger* t = inputReactivateTrigger.get()) t->onCarTrigger.RemoveListener(_reactivateListener);
    ZVBehaviour::OnDestroy();
}

void FreeWheelEffector::Raise(bool value) {
    // With no channel assigned, trigger entries have no effect.
    if (raisedEvent) raisedEvent->Invoke(std::type_index(typeid(FreeWheelEffector)), value);
}

}  // namespace game

#pragma once
// Raises `onCarTrigger` with the vehicle's controller each time a vehicle's main collider enters
// the trigger or touches the collider: the controller must sit on the touching collider's own
// object (or its body's object for contacts), so wheels on other objects raise nothing.
#include "base/zv_behaviour.h"
#include "engine/common/event.h"

namespace game {

class AVehicleController;

class CarTrigger : public ZVBehaviour {
public:
    engine::BoundEvent<AVehicleController*> onCarTrigger;

    void Reflect(engine::Reflector& r) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void RaiseEvent(AVehicleController* car) { onCarTrigger.Invoke(car); }
};

}  // namespace game

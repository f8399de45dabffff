/*
 * Turns trigger entries and solid contacts into one event that carries the vehicle controller
 * found on the touching object. Both handlers end in RaiseEvent, and objects without a controller
 * are ignored.
 */
#include "level/car_trigger.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "vehicles/a_vehicle_controller.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CarTrigger, "CarTrigger", engine::priority::kDefault);

void CarTrigger::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("onCarTrigger", onCarTrigger);
}

void CarTrigger::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    if (auto* car = other->gameObject()->GetComponent<AVehicleController>()) RaiseEvent(car);
}

void CarTrigger::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // The body's object is preferred to the collider's, so a contact through a child collider
    // still finds a controller sitting beside the body.
    engine::SceneObject* other = collision.rigidbody ? collision.rigidbody->gameObject()
        : collision.collider                         ? collision.collider->gameObject()
                                                     : nullptr;
    if (!other) return;
    if (auto* car = other->GetComponent<AVehicleController>()) RaiseEvent(car);
}

}  // namespace game

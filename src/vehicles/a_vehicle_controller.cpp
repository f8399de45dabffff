/*
 * Hands the motion of one vehicle to another at a switch: everything is read from the old vehicle
 * into locals, then written to this one's root and main body.
 */
#include "vehicles/a_vehicle_controller.h"

#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game {

void AVehicleController::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("yOffset", yOffset);
    r("rbody2D", rbody2D);
}

void AVehicleController::CopyMotionFrom(AVehicleController* copy) {
    if (!copy) return;
    // Read everything first: `copy` may be this vehicle (a switch to the one already shown).
    const engine::Transform& from = copy->gameObject()->transform();
    // With a yOffset of 0.5, a vehicle at height 2 hands over to one at 2.5.
    const engine::Vec3 position = from.position() + engine::Vec3{0, yOffset, 0};
    const float rotation = from.eulerAngles().z;
    // If the old vehicle has no body, this one starts at rest; position and rotation still come
    // from the old root.
    engine::RigidBody2D* other = copy->rbody2D.get();
    const engine::Vec2 velocity = other ? other->velocity() : engine::Vec2{};
    const float angularVelocity = other ? other->angularVelocity() : 0.f;
    const engine::Vec2 force = other ? other->totalForce() : engine::Vec2{};
    const float torque = other ? other->totalTorque() : 0.f;

    gameObject()->transform().SetPosition(position);
    engine::RigidBody2D* body = rbody2D.get();
    // Rotation is written through the body, so without one only the position is taken over.
    if (!body) return;
    body->SetRotation(rotation);
    body->SetVelocity(velocity);
    body->SetAngularVelocity(angularVelocity);
    body->SetTotalForce(force);
    body->SetTotalTorque(torque);
}

}  // namespace game

/*
 * Scales the push by the body's mass, so heavy and light bodies accelerate alike.
 */
#include "level/caught_object.h"

#include "engine/physics/rigid_body_2d.h"

namespace game {

void CaughtObject::Move(engine::Vec2 move) {
    if (!inContact) return;
    if (engine::RigidBody2D* rb = rigidbody.get()) rb->AddForce(move * rb->mass());
}

}  // namespace game

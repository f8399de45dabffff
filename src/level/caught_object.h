#pragma once
// A body a platform catcher has caught, with whether it rests on the platform in this step.
#include "engine/common/math.h"
#include "engine/scene/ref.h"

namespace engine {
class Collider2D;
class RigidBody2D;
}  // namespace engine

namespace game {

struct CaughtObject {
    engine::Ref<engine::RigidBody2D> rigidbody;
    engine::Ref<engine::Collider2D> collider;  // the first collider on the body's object
    bool inContact = false;
    bool checkedThisFrame = false;

    // Pushes the body along with a platform move of `move` while it rests on the platform.
    void Move(engine::Vec2 move);
};

}  // namespace game

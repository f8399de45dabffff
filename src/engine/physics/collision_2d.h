#pragma once
// What a contact hook or a contact read receives. "Own" is the side the hook or the query belongs
// to; `collider` and `rigidbody` are the other side. Pointers are valid within the call only.
#include <vector>

#include "engine/common/math.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class SceneObject;

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;  // unit, pointing from the other collider toward the own one
    float separation = 0;  // negative when the shapes overlap
    Collider2D* collider = nullptr;
    RigidBody2D* rigidbody = nullptr;  // null for colliders without a body
    Collider2D* ownCollider = nullptr;
    RigidBody2D* ownRigidbody = nullptr;
};

struct Collision2D {
    Collider2D* collider = nullptr;
    RigidBody2D* rigidbody = nullptr;
    Collider2D* ownCollider = nullptr;
    RigidBody2D* ownRigidbody = nullptr;
    // Velocity of the other body relative to the own one at the time of the hook.
    Vec2 relativeVelocity;
    // Empty for an exit: the shapes no longer touch.
    std::vector<ContactPoint2D> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint2D& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
    SceneObject* gameObject() const;  // the other collider's object
};

}  // namespace engine

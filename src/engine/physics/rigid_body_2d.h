#pragma once
// A 2D rigid body on its scene object. It owns a b2Body while it is created, disables it while
// the object is hidden (Box2D then keeps placement and velocities exactly) and keeps what Box2D
// lacks: the pending force and torque of the coming step, axis freezing, a mass override and a
// kinematic move target. Angles are degrees, counter-clockwise; units are metres and seconds.
#include <optional>
#include <span>
#include <vector>

#include "engine/common/math.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/contact_filter_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"

class b2Body;
class b2Joint;

namespace engine {

enum class BodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
std::span<const EnumName> ReflectEnumNames(BodyType2D);

// Bit flags; any combination is allowed.
enum class Constraints2D {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};
std::span<const EnumName> ReflectEnumNames(Constraints2D);
inline Constraints2D operator|(Constraints2D a, Constraints2D b) {
    return static_cast<Constraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(Constraints2D set, Constraints2D flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Force: continuous, acts over the coming step. Impulse: changes velocity at once.
enum class ForceMode2D { Force = 0, Impulse = 1 };

class RigidBody2D : public Component, private JointOwner2D {
public:
    RigidBody2D() = default;
    ~RigidBody2D() override;

    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    BodyType2D bodyType() const { return _bodyType; }
    void SetBodyType(BodyType2D type);
    bool isKinematic() const { return _bodyType == BodyType2D::Kinematic; }
    bool isStatic() const { return _bodyType == BodyType2D::Static; }

    // The authored mass, or the one computed from the colliders with useAutoMass.
    float mass() const;
    void SetMass(float mass);
    bool useAutoMass() const { return _useAutoMass; }
    void SetUseAutoMass(bool useAuto);
    // Centre of mass in the body's local frame; setting it overrides the one of the colliders.
    Vec2 centerOfMass() const;
    void SetCenterOfMass(Vec2 local);
    void ResetCenterOfMass();
    Vec2 worldCenterOfMass() const;
    float inertia() const;

    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    float linearDrag() const { return _linearDrag; }
    void SetLinearDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    Constraints2D constraints() const { return _constraints; }
    void SetConstraints(Constraints2D constraints);
    bool freezeRotation() const { return HasFlag(_constraints, Constraints2D::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    Vec2 position() const;
    float rotation() const;  // degrees
    // Teleports the body (and its object) at once.
    void SetPosition(Vec2 p);
    void SetRotation(float degrees);
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    Vec2 GetPointVelocity(Vec2 worldPoint) const;

    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddRelativeForce(Vec2 localForce, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
    // Force and torque that the coming step will apply; cleared by the step that applies them
    // (a hidden body keeps them until it is shown and stepped).
    Vec2 totalForce() const { return _pendingForce; }
    void SetTotalForce(Vec2 force) {
        _pendingForce = force;
        if (force.x != 0 || force.y != 0) ListPending();
    }
    float totalTorque() const { return _pendingTorque; }
    void SetTotalTorque(float torque) {
        _pendingTorque = torque;
        if (torque != 0) ListPending();
    }

    // Kinematic moves: the body reaches the target at the end of the next step, carrying what
    // stands on it. A later call in the same step replaces an earlier one.
    void MovePosition(Vec2 target);
    void MoveRotation(float degrees);

    bool IsAwake() const;
    void WakeUp();
    void Sleep();

    // Up to out.size() contacts of this body that pass the filter, one per contact point.
    int GetContacts(const ContactFilter2D& filter, std::span<ContactPoint2D> out) const;
    bool IsTouchingLayers(int layerMask = -1) const;

    // Physics layer internals.
    b2Body* body() const { return _body; }
    b2Body* EnsureBody();
    void RefreshMass();
    uint64_t serial() const { return _serial; }
    int depth() const { return _depth; }
    // Refreshes the stored depth in the hierarchy; true when it changed (the object was moved
    // under another parent).
    bool RefreshDepth();
    void SyncFromTransformIfMoved();
    // After a step: a body whose placement or speed went non-finite (or left the world's bounds)
    // is taken out of the simulation for good, logged. False when that happened.
    bool CheckFinite();
    // Taken out of the simulation: placed out of bounds or gone non-finite.
    bool faulted() const { return _faulted; }
    void PrepareStep(float dt);
    void FinishStep(float dt);
    // Writes the pose to the transform when it may have changed, then records the transform's
    // version (bodies go parents first: only ancestors could change it after). The recorded
    // version must match the transform (synchronised) unless `ancestorsMayHaveMoved`.
    void WriteTransform(bool ancestorsMayHaveMoved = true);
    // Something for the coming step (a force, a torque, a kinematic target) or held in place.
    bool HasPending() const {
        return _pendingForce.x != 0 || _pendingForce.y != 0 || _pendingTorque != 0 || _moveTarget || _rotateTarget ||
               heavyFrozen();
    }

private:
    friend class PhysicsWorld;  // keeps the pending list through _listed
    void ListPending() {
        if (_body && _world && !_listed) _world->ListPending(this);
    }
    void Fault(const std::string& why);
    void JointDestroyedWithBody(b2Joint* joint) override;
    void ApplySettings();
    void RebuildConstraintJoints();
    void DestroyConstraintJoints();
    void DestroyBody();
    bool heavyFrozen() const;
    void SleepWhenHeld(float dt);

    // Authored.
    BodyType2D _bodyType = BodyType2D::Dynamic;
    float _mass = 1;
    bool _useAutoMass = false;
    float _linearDrag = 0;
    float _angularDrag = 0.05f;
    float _gravityScale = 1;
    bool _faulted = false;
    Constraints2D _constraints = Constraints2D::None;
    bool _continuous = false;  // swept collision against other moving bodies

    // Runtime.
    b2Body* _body = nullptr;
    b2Joint* _constraintJoint = nullptr;
    std::optional<Vec2> _comOverride;
    float _naturalMass = 1;  // what mass() reports while the heavy freeze is on
    Vec2 _pendingForce;
    float _pendingTorque = 0;
    Vec2 _velocity;  // kept here until the body exists (hidden clones)
    float _angularVelocity = 0;
    std::optional<Vec2> _moveTarget;
    std::optional<float> _rotateTarget;
    Vec2 _frozenPosition;
    float _frozenAngle = 0;
    uint64_t _transformVersion = ~0ull;
    int _heldSteps = 0;  // steps held at its pose with nothing free to move touching it
    bool _listed = false;  // on the world's pending list
    uint64_t _serial = 0;
    int _depth = 0;
    PhysicsWorld* _world = nullptr;
};

}  // namespace engine

#pragma once
// Base of the 2D joints. A joint sits on the object of its own body and holds `connectedBody`
// (or the world when none). The connected body (or, without one, the own body) is the driven
// one: motors turn it counter-clockwise relative to the other for a positive speed. The joint
// is defined from the pose when it is first created; disabling destroys the Box2D joint and
// enabling recreates it from that saved definition, not from the current pose.
#include "engine/common/math.h"
#include "engine/physics/joint_settings_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/component.h"

class b2Body;
class b2Joint;

namespace engine {

class Joint2D : public Component, private JointOwner2D {
public:
    ~Joint2D() override;

    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    RigidBody2D* attachedRigidbody() const { return GetComponent<RigidBody2D>(); }
    RigidBody2D* connectedBody() const { return _connectedBody.get(); }
    void SetConnectedBody(RigidBody2D* body);
    // Own anchor in the object's local space; the connected anchor in the connected object's
    // local space (world space without a connected body). Computed from the own anchor when
    // autoConfigureConnectedAnchor is on.
    Vec2 anchor() const { return _anchor; }
    void SetAnchor(Vec2 a);
    Vec2 connectedAnchor() const { return _connectedAnchor; }
    void SetConnectedAnchor(Vec2 a);
    bool autoConfigureConnectedAnchor() const { return _autoConfigure; }
    void SetAutoConfigureConnectedAnchor(bool on) { _autoConfigure = on; }
    bool enableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool on);

    // A Box2D joint exists (both bodies are live).
    bool isCreated() const { return _joint != nullptr; }
    // Physics layer internals.
    b2Joint* joint() const { return _joint; }
    void TryCreate();

protected:
    // The bodies and anchors the concrete joint is built from.
    struct Frame {
        b2Body* a = nullptr;  // reference body
        b2Body* b = nullptr;  // driven body
        Vec2 localAnchorA, localAnchorB;
        float referenceAngle = 0;  // radians, B relative to A
        Vec2 localAxisA{1, 0};  // the own body's axis of `axisAngle`, in A's frame
    };
    virtual b2Joint* CreateJoint(const Frame& frame) = 0;
    // Bodies, anchors and unit axis of a wheel or slider definition (defined in box2d_convert.h).
    template <class Def> void FillAxisJoint(Def& d, const Frame& f) const;
    // The authored direction (degrees, own body frame) used by wheel and slider joints.
    virtual float axisAngle() const { return 0; }
    // Recreates the Box2D joint from the saved definition if it exists.
    void Recreate();
    // Forgets the saved definition: the next creation takes the current pose.
    void Redefine();
    PhysicsWorld* world() const { return _world; }
    // Checks shared by the concrete joints' CheckFields.
    static void CheckMotor(FieldCheck& check, const JointMotor2D& motor, const std::string& field);
    static void CheckLimits(FieldCheck& check, const JointLimits2D& limits, const std::string& field, float bound);

private:
    void JointDestroyedWithBody(b2Joint* joint) override;
    void DestroyJoint();

    Ref<RigidBody2D> _connectedBody;
    Vec2 _anchor;
    Vec2 _connectedAnchor;
    bool _autoConfigure = true;
    bool _enableCollision = false;

    b2Joint* _joint = nullptr;
    bool _defined = false;
    Frame _saved;  // anchors and angles of the first creation (bodies refreshed each time)
    PhysicsWorld* _world = nullptr;
};

}  // namespace engine

/*
 * Manages the lifetime of one Box2D joint and the definition it is built from. TryCreate turns the
 * current pose into local anchors, a reference angle and an axis, keeps them in _saved, and passes
 * them to the subclass's CreateJoint. Later creations reuse _saved until Redefine clears _defined.
 * Disabling or destroying the component goes through DestroyJoint, which also restores collision
 * between the two bodies.
 */
#include "engine/physics/joint_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/box2d_convert.h"

#include "engine/common/log.h"
#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {
Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

// Refilter marks the existing contacts for a new filter check and touches the proxies so that new
// pairs can form.
void RefilterBody(b2Body* body) {
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}
}  // namespace

Joint2D::~Joint2D() = default;

void Joint2D::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("connectedBody", _connectedBody);
    r("anchor", _anchor);
    r("connectedAnchor", _connectedAnchor);
    r("autoConfigureConnectedAnchor", _autoConfigure);
    r("enableCollision", _enableCollision);
}

void Joint2D::CheckFields(FieldCheck& check) const {
    check.Point("anchor", _anchor, physics_limits::kMaxCoordinate);
    check.Point("connectedAnchor", _connectedAnchor, physics_limits::kMaxCoordinate);
}

void Joint2D::CheckMotor(FieldCheck& check, const JointMotor2D& motor, const std::string& field) {
    check.Range(field + "/motorSpeed", motor.motorSpeed, -physics_limits::kMaxMotorSpeed,
                physics_limits::kMaxMotorSpeed);
    check.Range(field + "/maxMotorTorque", motor.maxMotorTorque, 0, physics_limits::kMaxMotorTorque);
}

void Joint2D::CheckLimits(FieldCheck& check, const JointLimits2D& limits, const std::string& field, float bound) {
    check.Range(field + "/min", limits.min, -bound, bound);
    check.Range(field + "/max", limits.max, -bound, bound);
}

void Joint2D::OnCreate() {
    SetContactHooks(0);  // the physics components never listen to contact hooks
    // TryCreate gives up while _world is null, so it has to be set before any creation can
    // succeed.
    _world = &PhysicsWorld::Of(*scene());
    _world->AddJoint(this);
}

void Joint2D::OnEnable() { TryCreate(); }
void Joint2D::OnDisable() { DestroyJoint(); }

void Joint2D::OnDestroy() {
    DestroyJoint();
    if (_world) _world->RemoveJoint(this);
}

void Joint2D::SetConnectedBody(RigidBody2D* body) {
    _connectedBody = body;
    Redefine();
}

void Joint2D::SetAnchor(Vec2 a) {
    _anchor = a;
    Redefine();
}

void Joint2D::SetConnectedAnchor(Vec2 a) {
    _connectedAnchor = a;
    // Left on, the next definition would overwrite the given anchor with one computed from the own
    // anchor.
    _autoConfigure = false;
    Redefine();
}

void Joint2D::SetEnableCollision(bool on) {
    _enableCollision = on;
    // Box2D fixes this flag when the joint is created, so a new joint is needed. Anchors and
    // angles do not depend on it, so the saved definition stays.
    Recreate();
}

// Returns quietly until the world and both partners are ready and does nothing once a joint
// exists, so it can be called repeatedly.
void Joint2D::TryCreate() {
    if (_joint || !_world || !isActiveAndEnabled()) return;
    RigidBody2D* own = attachedRigidbody();
    b2Body* ob = own ? own->EnsureBody() : nullptr;
    if (!ob) return;
    RigidBody2D* connected = _connectedBody.get();
    // A connected body that was set but is gone leaves the joint without a partner, never
    // silently pinned to the world.
    if (!connected && _connectedBody.handle().index != 0) return;
    b2Body* cb = connected ? connected->body() : nullptr;
    if (connected && !cb) return;  // its object has not been shown yet: retried each step

    Frame f;
    // With a partner the own body is A and the partner is B. Without one the world's anchor body
    // is A and the own body becomes B.
    f.a = connected ? ob : _world->anchorBody();
    f.b = connected ? cb : ob;
    if (!_defined) {
        Vec3 w3 = transform().TransformPoint({_anchor.x, _anchor.y, 0});
        b2Vec2 w{w3.x, w3.y};
        b2Vec2 connectedWorld = w;
        if (!_autoConfigure) {
            if (connected) {
                Vec3 c3 = connected->transform().TransformPoint({_connectedAnchor.x, _connectedAnchor.y, 0});
                connectedWorld = {c3.x, c3.y};
            } else {
                connectedWorld = B2(_connectedAnchor);
            }
        } else {
            // The computed value is written back to the field, so connectedAnchor() reports it
            // afterwards.
            _connectedAnchor = connected ? connected->transform().InverseTransformPoint({w.x, w.y, 0}).xy() : V2(w);
        }
        if (connected) {
            _saved.localAnchorA = V2(ob->GetLocalPoint(w));
            _saved.localAnchorB = V2(cb->GetLocalPoint(connectedWorld));
        } else {
            // The world point is used directly as A's local point, which relies on the anchor body
            // lying unrotated at the world origin.
            _saved.localAnchorA = V2(connectedWorld);
            _saved.localAnchorB = V2(ob->GetLocalPoint(w));
        }
        // Bodies at 10 and 40 degrees save a difference of 30 degrees (in radians), which the
        // joint then treats as its zero angle.
        _saved.referenceAngle = f.b->GetAngle() - f.a->GetAngle();
        // The axis is given in the own body's frame but saved in A's, and A may be the anchor
        // body, so it is converted through world space.
        float th = axisAngle() * kDeg2Rad;
        b2Vec2 worldAxis = ob->GetWorldVector({std::cos(th), std::sin(th)});
        _saved.localAxisA = V2(f.a->GetLocalVector(worldAxis));
        _defined = true;
    }
    f.localAnchorA = _saved.localAnchorA;
    f.localAnchorB = _saved.localAnchorB;
    f.referenceAngle = _saved.referenceAngle;
    f.localAxisA = _saved.localAxisA;
    _joint = CreateJoint(f);
    _world->NoteChange();
    // The cast to JointOwner2D comes first because that base may lie at a different address than
    // the object itself. Code reading the pointer back must cast to the same type.
    if (_joint) _joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(static_cast<JointOwner2D*>(this));
}

void Joint2D::DestroyJoint() {
    if (!_joint) return;
    // Bodies and flag are read now because DestroyJoint frees the joint they come from.
    b2Body* a = _joint->GetBodyA();
    b2Body* b = _joint->GetBodyB();
    bool collided = _joint->GetCollideConnected();
    _world->world().DestroyJoint(_joint);
    _world->NoteChange();
    _joint = nullptr;
    // Box2D keeps the old "do not collide" verdict of existing proxies until refiltered.
    if (!collided) {
        RefilterBody(a);
        RefilterBody(b);
    }
}

// Box2D destroys a body's joints along with it, so only the pointer is dropped here; destroying
// the joint again would free it twice.
void Joint2D::JointDestroyedWithBody(b2Joint* joint) {
    if (joint == _joint) _joint = nullptr;
}

// Without a live joint nothing happens, and the changed settings wait for the next TryCreate.
void Joint2D::Recreate() {
    if (!_joint) return;
    DestroyJoint();
    TryCreate();
}

void Joint2D::Redefine() {
    _defined = false;
    Recreate();
}

}  // namespace engine

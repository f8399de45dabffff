/*
 * Ties a scene object's transform to a Box2D body. EnsureBody creates the body from the
 * component's fields, and DestroyBody saves its velocities back so that a later body can resume.
 * Forces, torques and move targets wait in pending fields until PrepareStep uses them ahead of a
 * step; FinishStep then settles held and moved bodies, and WriteTransform copies the pose to the
 * transform. _transformVersion is the hierarchy version the body's pose was last matched with, so
 * a different version means that the transform was moved from outside. Angles are degrees in the
 * component and radians in Box2D.
 */
#include "engine/physics/rigid_body_2d.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/box2d_convert.h"

#include "engine/common/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/contact_points.h"
#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Frozen on every axis, a body becomes this much heavier: it holds against hits and keeps its
// contacts, which a kinematic switch or velocity zeroing would not.
constexpr float kHeavyFactor = 1e6f;
// Floor for an explicit mass: 0 or -5 becomes 1e-4, where Box2D's SetMassData would turn a mass of
// zero or less into 1.
constexpr float kMinMass = 1e-4f;

b2BodyType ToB2(BodyType2D t) {
    switch (t) {
        case BodyType2D::Kinematic: return b2_kinematicBody;
        case BodyType2D::Static: return b2_staticBody;
        default: return b2_dynamicBody;
    }
}

Vec2 V2(b2Vec2 v) { return {v.x, v.y}; }

// A damping Box2D accepts: finite and not negative (it asserts otherwise).
float SaneDrag(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, physics_limits::kMaxDrag) : 0.0f; }

bool Finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A root object has depth 0. The walk goes up all parents, so the result is cached in _depth and
// renewed by RefreshDepth.
int DepthOf(const SceneObject* o) {
    int d = 0;
    for (const SceneObject* p = o->parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

std::span<const EnumName> ReflectEnumNames(BodyType2D) {
    // Static storage keeps the returned span valid after the call.
    static constexpr std::array<EnumName, 3> names{{{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}}};
    return names;
}

// The values are sums of bits: X is 1, Y is 2 and rotation is 4, so FreezePositionXAndRotation is
// 1 + 4 = 5 and each combination from 0 to 7 has a name.
std::span<const EnumName> ReflectEnumNames(Constraints2D) {
    static constexpr std::array<EnumName, 8> names{{{"None", 0},
                                                    {"FreezePositionX", 1},
                                                    {"FreezePositionY", 2},
                                                    {"FreezePosition", 3},
                                                    {"FreezeRotation", 4},
                                                    {"FreezePositionXAndRotation", 5},
                                                    {"FreezePositionYAndRotation", 6},
                                                    {"FreezeAll", 7}}};
    return names;
}

RigidBody2D::~RigidBody2D() = default;

// Only the settings are reflected. Velocities, pending forces, move targets and the centre of mass
// override are runtime state and are left out.
void RigidBody2D::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("bodyType", _bodyType);
    r("mass", _mass);
    r("useAutoMass", _useAutoMass);
    r("linearDrag", _linearDrag);
    r("angularDrag", _angularDrag);
    r("gravityScale", _gravityScale);
    r("constraints", _constraints);
    r("continuous", _continuous);
}

void RigidBody2D::CheckFields(FieldCheck& check) const {
    using namespace physics_limits;
    check.Above("mass", _mass, 0, kMaxMass);
    check.Range("linearDrag", _linearDrag, 0, kMaxDrag);
    check.Range("angularDrag", _angularDrag, 0, kMaxDrag);
    check.Range("gravityScale", _gravityScale, -kMaxGravityScale, kMaxGravityScale);
}

void RigidBody2D::OnCreate() {
    SetContactHooks(0);  // the physics components never listen to contact hooks
    EnsureBody();
}

void RigidBody2D::OnEnable() {
    // The second test matters because a faulted component can still own a body, which EnsureBody
    // returns without looking at _faulted.
    if (!EnsureBody() || _faulted) return;
    SyncFromTransformIfMoved();
    if (!_body->IsEnabled()) _body->SetEnabled(true);
    _world->NoteChange();
    // Constraint joints hold the place of the moment they were made; a hidden body may have
    // been moved since.
    RebuildConstraintJoints();
}

void RigidBody2D::OnDisable() {
    if (!_body || !_body->IsEnabled()) return;
    // Box2D ends the body's contacts inside SetEnabled; the exit hooks follow from the queue.
    _body->SetEnabled(false);
    if (_world) {
        _world->NoteChange();
        _world->FlushEvents();
    }
}

void RigidBody2D::OnDestroy() { DestroyBody(); }

// Makes the body on first need and returns the same one afterwards. The result is null without a
// scene, for a template, for a destroyed component and after a fault. A placement out of bounds
// logs an error and sets _faulted, so later calls give up without logging again.
b2Body* RigidBody2D::EnsureBody() {
    if (_body) return _body;
    Scene* s = scene();
    if (!s || gameObject()->isTemplate() || destroyed()) return nullptr;
    if (_faulted) return nullptr;
    Vec3 p = transform().position();
    float angle = transform().rotation().ZAngle() * kDeg2Rad;
    if (!physics_limits::PointWithin(p.xy()) || !std::isfinite(angle)) {
        Log::Error(
            "rigid body placed out of bounds (" + std::to_string(p.x) + ", " + std::to_string(p.y) + "): no body made",
            gameObject());
        _faulted = true;
        return nullptr;
    }
    // Box2D asserts on a non-finite starting velocity. If either velocity is unusable both are
    // dropped, and the body starts at rest.
    if (!physics_limits::PointWithin(_velocity, 1e6f) || !std::isfinite(_angularVelocity)) {
        _velocity = {};
        _angularVelocity = 0;
    }
    _world = &PhysicsWorld::Of(*s);
    b2BodyDef def;
    def.type = ToB2(_bodyType);
    def.position = {p.x, p.y};
    def.angle = angle;
    def.linearVelocity = B2(_velocity);
    def.angularVelocity = _angularVelocity * kDeg2Rad;
    def.linearDamping = SaneDrag(_linearDrag);
    def.angularDamping = SaneDrag(_angularDrag);
    def.gravityScale = _gravityScale;
    def.bullet = _continuous;
    // A hidden object gets its body too, but disabled, so it takes no part in the simulation until
    // OnEnable.
    def.enabled = enabled() && gameObject()->activeInHierarchy();
    // Lets code that holds only a b2Body find its component again, as SleepWhenHeld does for
    // touching bodies.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _body = _world->world().CreateBody(&def);
    _world->NoteChange();
    _serial = _world->NextSerial();
    _depth = DepthOf(gameObject());
    // The body was just made from this pose, so the next sync has nothing to do until the
    // transform changes.
    _transformVersion = transform().hierarchyVersion();
    _world->AddBody(this);
    if (HasPending()) ListPending();
    // The body definition carries neither the mass override nor the constraint joints; both are
    // added here.
    ApplySettings();
    // Colliders that went on a static body of their own before this body existed move onto it.
    _world->ReattachColliders(this);
    return _body;
}

// The order matters. Joints go while _body is still set, the velocities are read before the body
// is gone, and _body is cleared before Box2D destroys it, so a callback that asks this component
// during the teardown gets the saved values and not a dying body.
void RigidBody2D::DestroyBody() {
    if (!_body) return;
    DestroyConstraintJoints();
    // Keep what a later body would start from.
    _velocity = V2(_body->GetLinearVelocity());
    _angularVelocity = _body->GetAngularVelocity() * kRad2Deg;
    b2Body* b = _body;
    _body = nullptr;
    _world->RemoveBody(this);
    // Box2D says goodbye to the fixtures and joints on it and ends its contacts.
    _world->world().DestroyBody(b);
    _world->NoteChange();
    _world->FlushEvents();
    _world->ReattachColliders(this);
}

// Box2D frees the joints of a destroyed body by itself. Forgetting the pointer here keeps
// DestroyConstraintJoints from destroying the same joint a second time; any other joint is
// ignored.
void RigidBody2D::JointDestroyedWithBody(b2Joint* joint) {
    if (joint == _constraintJoint) _constraintJoint = nullptr;
}

// Such a body gets no constraint joint. It is held by its extra mass, by zero gravity and by
// FinishStep putting it back at its pose.
bool RigidBody2D::heavyFrozen() const {
    return _bodyType == BodyType2D::Dynamic && HasFlag(_constraints, Constraints2D::FreezeAll);
}

// Gravity scale, fixed rotation and mass are covered too, through RebuildConstraintJoints. The
// body type is not: SetBodyType handles that.
void RigidBody2D::ApplySettings() {
    if (!_body) return;
    _body->SetLinearDamping(SaneDrag(_linearDrag));
    _body->SetAngularDamping(SaneDrag(_angularDrag));
    _body->SetBullet(_continuous);
    RebuildConstraintJoints();
}

void RigidBody2D::DestroyConstraintJoints() {
    if (_constraintJoint && _world) {
        _world->world().DestroyJoint(_constraintJoint);
        _world->NoteChange();
        _constraintJoint = nullptr;
    }
}

// Drops the old joint and picks a new one from the frozen axes of a dynamic body. X and Y together
// give a revolute joint, one axis with rotation a prismatic joint, and one axis alone a wheel
// joint. Rotation alone needs no joint, as Box2D's fixed rotation flag does it. A fully frozen
// body is handled as heavy instead.
void RigidBody2D::RebuildConstraintJoints() {
    if (!_body) return;
    _heldSteps = 0;
    // Listed even with no force or target waiting, because a held body needs PrepareStep and
    // FinishStep at each step.
    if (heavyFrozen()) ListPending();
    DestroyConstraintJoints();
    bool fx = HasFlag(_constraints, Constraints2D::FreezePositionX);
    bool fy = HasFlag(_constraints, Constraints2D::FreezePositionY);
    bool fr = HasFlag(_constraints, Constraints2D::FreezeRotation);
    bool heavy = heavyFrozen();
    // Box2D also zeroes the spin and recomputes the mass when this flag changes, which is one
    // reason why RefreshMass comes last.
    if (_body->IsFixedRotation() != fr) _body->SetFixedRotation(fr);
    // Gravity is an acceleration, so more mass would not slow the fall; only a scale of 0 does.
    _body->SetGravityScale(heavy ? 0.0f : _gravityScale);
    if (_bodyType == BodyType2D::Dynamic && !heavy && (fx || fy)) {
        b2Body* anchor = _world->anchorBody();
        // The joint holds the body where its centre of mass is now. Code that moves the body on
        // purpose has to rebuild the joint, or it would pull the body back.
        b2Vec2 c = _body->GetWorldCenter();
        b2JointUserData ud;
        // The cast to the base comes first because a base subobject can have another address than
        // this; a reader must cast the value back to JointOwner2D*.
        ud.pointer = reinterpret_cast<uintptr_t>(static_cast<JointOwner2D*>(this));
        if (fx && fy) {
            b2RevoluteJointDef d;
            d.Initialize(anchor, _body, c);
            d.userData = ud;
            _constraintJoint = _world->world().CreateJoint(&d);
            _world->NoteChange();
        } else {
            // Freezing X leaves movement along Y, so the free axis is (0, 1), and the other way
            // round.
            b2Vec2 freeAxis = fx ? b2Vec2(0, 1) : b2Vec2(1, 0);
            if (fr) {
                b2PrismaticJointDef d;
                d.Initialize(anchor, _body, c, freeAxis);
                d.userData = ud;
                _constraintJoint = _world->world().CreateJoint(&d);
                _world->NoteChange();
            } else {
                b2WheelJointDef d;  // no spring: free along the axis, free to turn
                d.Initialize(anchor, _body, c, freeAxis);
                d.userData = ud;
                _constraintJoint = _world->world().CreateJoint(&d);
                _world->NoteChange();
            }
        }
    }
    RefreshMass();
}

// Lets Box2D work out mass, centre and inertia from the fixtures, then lays the chosen mass and
// centre over them. It does nothing for a body that is not dynamic, since Box2D ignores mass data
// there. Run it after anything that makes Box2D recompute the mass.
void RigidBody2D::RefreshMass() {
    if (!_body || _body->GetType() != b2_dynamicBody) return;
    // Fixtures with density and SetFixedRotation reset Box2D's mass; the override goes on top.
    _body->ResetMassData();
    b2MassData md;
    _body->GetMassData(&md);
    float fixtureMass = 0;
    for (b2Fixture* f = _body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData fm;
        f->GetMassData(&fm);
        fixtureMass += fm.mass;
    }
    // Box2D reports inertia about the body origin. Taking off mass times squared centre distance
    // gives it about the centre of mass, which can be scaled and moved to another centre.
    float iCom = fixtureMass > 0 ? md.I - md.mass * b2Dot(md.center, md.center) : 0.0f;
    // Automatic mass falls back to 1 when no fixture has any mass.
    float m = _useAutoMass ? (fixtureMass > 0 ? fixtureMass : 1.0f) : std::max(_mass, kMinMass);
    // Keeps the shape of the mass distribution: fixtures of mass 2 with inertia 3, set to mass 6,
    // get 3 * 6 / 2 = 9.
    if (fixtureMass > 0) iCom *= m / fixtureMass;
    b2Vec2 c = _comOverride ? B2(*_comOverride) : (fixtureMass > 0 ? md.center : b2Vec2(0, 0));
    // Stored before the heavy factor, so mass() still says 2 while a frozen body weighs 2e6 in
    // Box2D.
    _naturalMass = m;
    if (heavyFrozen()) {
        m *= kHeavyFactor;
        iCom *= kHeavyFactor;
    }
    md.mass = m;
    md.center = c;
    // Box2D wants the inertia about the body origin; none at all locks the rotation.
    md.I = iCom > 0 ? iCom + m * b2Dot(c, c) : 0.0f;
    _body->SetMassData(&md);
}

void RigidBody2D::SetBodyType(BodyType2D type) {
    if (_bodyType == type) return;
    _bodyType = type;
    if (!_body) return;
    // SetType recomputes Box2D's mass. The rebuild below puts the override back and drops or adds
    // the joint, which only a dynamic body has.
    _body->SetType(ToB2(type));
    _world->NoteChange();
    RebuildConstraintJoints();
}

// For a dynamic body this is the mass without the heavy factor. A static or kinematic body with
// automatic mass reports Box2D's value, which is 0; in the remaining cases the field is returned.
float RigidBody2D::mass() const {
    if (_body && _bodyType == BodyType2D::Dynamic) return _naturalMass;
    return _useAutoMass && _body ? _body->GetMass() : _mass;
}

void RigidBody2D::SetMass(float m) {
    _mass = m;
    // An explicit mass would have no effect while automatic mass is on.
    _useAutoMass = false;
    RefreshMass();
}

void RigidBody2D::SetUseAutoMass(bool useAuto) {
    _useAutoMass = useAuto;
    RefreshMass();
}

Vec2 RigidBody2D::centerOfMass() const {
    if (_body) return V2(_body->GetLocalCenter());
    return _comOverride.value_or(Vec2{});
}

void RigidBody2D::SetCenterOfMass(Vec2 local) {
    _comOverride = local;
    RefreshMass();
    // A position joint is anchored at the centre of mass, which has just changed.
    if (HasFlag(_constraints, Constraints2D::FreezePositionX) || HasFlag(_constraints, Constraints2D::FreezePositionY))
        RebuildConstraintJoints();
}

void RigidBody2D::ResetCenterOfMass() {
    _comOverride.reset();
    RefreshMass();
}

Vec2 RigidBody2D::worldCenterOfMass() const {
    if (_body) return V2(_body->GetWorldCenter());
    return position();
}

// Inertia about the centre of mass, while GetInertia is about the origin: with mass 2, centre (3,
// 0) and GetInertia 20 the result is 20 - 2 * 9 = 2. Without a body it is 0, which AddTorque takes
// as unable to turn.
float RigidBody2D::inertia() const {
    if (!_body) return 0;
    return _body->GetInertia() - _body->GetMass() * b2Dot(_body->GetLocalCenter(), _body->GetLocalCenter());
}

void RigidBody2D::SetGravityScale(float scale) {
    _gravityScale = scale;
    // A held body keeps 0 for now; the stored scale is applied when the constraints are next
    // rebuilt without the full freeze.
    if (_body) _body->SetGravityScale(heavyFrozen() ? 0.0f : scale);
}

void RigidBody2D::SetLinearDrag(float drag) {
    // The field keeps the raw value and only the body gets the clamped one: -1 stays -1 here and
    // becomes 0 in Box2D.
    _linearDrag = drag;
    if (_body) _body->SetLinearDamping(SaneDrag(drag));
}

void RigidBody2D::SetAngularDrag(float drag) {
    _angularDrag = drag;
    if (_body) _body->SetAngularDamping(SaneDrag(drag));
}

void RigidBody2D::SetConstraints(Constraints2D c) {
    if (_constraints == c) return;
    _constraints = c;
    RebuildConstraintJoints();
}

void RigidBody2D::SetFreezeRotation(bool freeze) {
    // Clears the rotation bit and then sets it if wanted, leaving the position bits alone: 7
    // without rotation is 3, and 3 with it is 7 again.
    int bits = static_cast<int>(_constraints) & ~static_cast<int>(Constraints2D::FreezeRotation);
    if (freeze) bits |= static_cast<int>(Constraints2D::FreezeRotation);
    SetConstraints(static_cast<Constraints2D>(bits));
}

// The body is the source only while the transform is unchanged since the last match. After an
// outside move the transform is newer, and the body catches up at the next sync.
Vec2 RigidBody2D::position() const {
    if (!_body || transform().hierarchyVersion() != _transformVersion) return transform().position().xy();
    return V2(_body->GetPosition());
}

float RigidBody2D::rotation() const {
    if (!_body || transform().hierarchyVersion() != _transformVersion) return transform().rotation().ZAngle();
    return _body->GetAngle() * kRad2Deg;
}

void RigidBody2D::SetPosition(Vec2 p) {
    // Takes in an outside move first. The version recorded below would otherwise mark an outside
    // rotation as seen although the body never got it.
    SyncFromTransformIfMoved();
    Vec3 cur = transform().position();
    transform().SetPosition({p.x, p.y, cur.z});
    if (!_body) return;
    _body->SetTransform(B2(p), _body->GetAngle());
    _world->NoteChange();
    // Keeps FinishStep from putting a held body back at the old place.
    _frozenPosition = p;
    _transformVersion = transform().hierarchyVersion();
    // SetTransform does not wake a sleeping body, which would then hang where it was put.
    if (_bodyType == BodyType2D::Dynamic) _body->SetAwake(true);
    if (HasFlag(_constraints, Constraints2D::FreezePositionX) || HasFlag(_constraints, Constraints2D::FreezePositionY))
        RebuildConstraintJoints();
}

// Works as SetPosition does: an outside move is synced first, then transform, body, frozen angle
// and version are brought to the same state.
void RigidBody2D::SetRotation(float degrees) {
    SyncFromTransformIfMoved();
    transform().SetRotation(Quat::FromZ(degrees));
    if (!_body) return;
    _body->SetTransform(_body->GetPosition(), degrees * kDeg2Rad);
    _world->NoteChange();
    _frozenAngle = degrees * kDeg2Rad;
    _transformVersion = transform().hierarchyVersion();
    if (_bodyType == BodyType2D::Dynamic) _body->SetAwake(true);
}

Vec2 RigidBody2D::velocity() const { return _body ? V2(_body->GetLinearVelocity()) : _velocity; }

// The field serves as the starting value for a body made later; while a body exists, velocity()
// reads the body.
void RigidBody2D::SetVelocity(Vec2 v) {
    _velocity = v;
    if (_body) _body->SetLinearVelocity(B2(v));
}

float RigidBody2D::angularVelocity() const { return _body ? _body->GetAngularVelocity() * kRad2Deg : _angularVelocity; }

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    _angularVelocity = degreesPerSecond;
    if (_body) _body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

Vec2 RigidBody2D::GetPointVelocity(Vec2 worldPoint) const {
    if (!_body) return _velocity;
    return V2(_body->GetLinearVelocityFromWorldPoint(B2(worldPoint)));
}

// A force is summed up until PrepareStep applies it, while an impulse changes the velocity at once
// and does nothing unless the body type is dynamic.
void RigidBody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (mode == ForceMode2D::Force) {
        _pendingForce += force;
        ListPending();
        return;
    }
    if (_bodyType != BodyType2D::Dynamic) return;
    // Without an enabled body the impulse is turned into velocity by hand: impulse 6 on mass 2
    // adds 3.
    if (_body && _body->IsEnabled()) _body->ApplyLinearImpulseToCenter(B2(force), true);
    else SetVelocity(velocity() + force / mass());
}

void RigidBody2D::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
    if (mode == ForceMode2D::Impulse) {
        if (_bodyType != BodyType2D::Dynamic) return;
        if (_body && _body->IsEnabled()) {
            _body->ApplyLinearImpulse(B2(force), B2(worldPoint), true);
            return;
        }
        // With no enabled body only the linear part of the impulse is kept, and the point is not
        // used.
        AddForce(force, mode);
        return;
    }
    // Box2D turns a force at a point into force plus torque about the centre of mass anyway;
    // keeping them apart lets the pending torque be read back.
    _pendingForce += force;
    // An upward force of 2 applied 3 to the right of the centre gives 3 * 2 = 6, a
    // counter-clockwise torque.
    _pendingTorque += Vec2::Cross(worldPoint - worldCenterOfMass(), force);
    ListPending();
}

void RigidBody2D::AddRelativeForce(Vec2 localForce, ForceMode2D mode) {
    float a = rotation() * kDeg2Rad;
    // Rotates the local vector into world space: at 90 degrees (1, 0) becomes (0, 1).
    Vec2 f{localForce.x * std::cos(a) - localForce.y * std::sin(a),
           localForce.x * std::sin(a) + localForce.y * std::cos(a)};
    AddForce(f, mode);
}

void RigidBody2D::AddTorque(float torque, ForceMode2D mode) {
    if (mode == ForceMode2D::Force) {
        _pendingTorque += torque;
        ListPending();
        return;
    }
    if (_bodyType != BodyType2D::Dynamic) return;
    // Without an enabled body the spin is changed by hand, if there is inertia to divide by: an
    // angular impulse of 4 on inertia 2 adds 2 radians per second, about 114.6 degrees.
    if (_body && _body->IsEnabled()) _body->ApplyAngularImpulse(torque, true);
    else if (float i = inertia(); i > 0) SetAngularVelocity(angularVelocity() + torque / i * kRad2Deg);
}

void RigidBody2D::MovePosition(Vec2 target) {
    // The last call before the step wins, and FinishStep clears the target once it is reached.
    _moveTarget = target;
    ListPending();
}
void RigidBody2D::MoveRotation(float degrees) {
    _rotateTarget = degrees;
    ListPending();
}

bool RigidBody2D::IsAwake() const { return _body && _body->IsAwake(); }
void RigidBody2D::WakeUp() {
    if (_body) _body->SetAwake(true);
}
void RigidBody2D::Sleep() {
    if (_body) _body->SetAwake(false);
}

void RigidBody2D::SyncFromTransformIfMoved() {
    if (!_body) return;
    uint64_t v = transform().hierarchyVersion();
    if (v == _transformVersion) return;
    // Recorded before the bounds check, so one bad placement is reported once and not at each
    // sync.
    _transformVersion = v;
    Vec3 p = transform().position();
    float a = transform().rotation().ZAngle() * kDeg2Rad;
    if (!physics_limits::PointWithin(p.xy()) || !std::isfinite(a)) {
        Fault("moved out of bounds");
        return;
    }
    _body->SetTransform({p.x, p.y}, a);
    _world->NoteChange();
    _frozenPosition = {p.x, p.y};
    _frozenAngle = a;
    if (_bodyType == BodyType2D::Dynamic) _body->SetAwake(true);
    if (_constraintJoint) RebuildConstraintJoints();
}

void RigidBody2D::PrepareStep(float dt) {
    // Nothing pending, nothing held: most bodies, most steps.
    if (_pendingForce.x == 0 && _pendingForce.y == 0 && _pendingTorque == 0 && !_moveTarget && !_rotateTarget &&
        !heavyFrozen())
        return;
    // A hidden body keeps its pending force and torque for the step after it is shown.
    if (!_body || !_body->IsEnabled()) return;
    if (_bodyType == BodyType2D::Dynamic) {
        if (heavyFrozen()) {
            _body->SetLinearVelocity({0, 0});
            _body->SetAngularVelocity(0);
            // The pose at the start of the step is what FinishStep restores. Forces pending on a
            // held body are discarded below without being applied.
            _frozenPosition = V2(_body->GetPosition());
            _frozenAngle = _body->GetAngle();
        } else {
            if (_pendingForce.x != 0 || _pendingForce.y != 0) _body->ApplyForceToCenter(B2(_pendingForce), true);
            if (_pendingTorque != 0) _body->ApplyTorque(_pendingTorque, true);
        }
    } else if (_bodyType == BodyType2D::Kinematic && (_moveTarget || _rotateTarget)) {
        // Reaches the target in exactly one step, dragging what rests on it.
        if (_moveTarget) _body->SetLinearVelocity(B2((*_moveTarget - V2(_body->GetPosition())) / dt));
        if (_rotateTarget) _body->SetAngularVelocity((*_rotateTarget * kDeg2Rad - _body->GetAngle()) / dt);
    }
    _pendingForce = {};
    _pendingTorque = 0;
}

void RigidBody2D::FinishStep(float dt) {
    if (!heavyFrozen() && !_moveTarget && !_rotateTarget) return;
    if (!_body || !_body->IsEnabled()) return;
    if (heavyFrozen()) {
        b2Vec2 p = _body->GetPosition();
        // Exact comparison is intended: the values were copied from the body, so any difference
        // means that the step moved it.
        if (p.x != _frozenPosition.x || p.y != _frozenPosition.y || _body->GetAngle() != _frozenAngle) {
            _body->SetTransform(B2(_frozenPosition), _frozenAngle);
            _world->NoteChange();
        }
        _body->SetLinearVelocity({0, 0});
        _body->SetAngularVelocity(0);
        SleepWhenHeld(dt);
    } else if (_moveTarget || _rotateTarget) {
        // An axis without a target keeps the value the step gave it, so MovePosition alone leaves
        // the angle free.
        b2Vec2 p = _moveTarget ? B2(*_moveTarget) : _body->GetPosition();
        float a = _rotateTarget ? *_rotateTarget * kDeg2Rad : _body->GetAngle();
        // Stops the motion that was set up to reach the target, which would otherwise carry on in
        // the next step.
        if (_moveTarget) _body->SetLinearVelocity({0, 0});
        if (_rotateTarget) _body->SetAngularVelocity(0);
        _body->SetTransform(p, a);
        _world->NoteChange();
        _moveTarget.reset();
        _rotateTarget.reset();
    }
}

void RigidBody2D::SleepWhenHeld(float dt) {
    // Held at its pose, the body is at rest whatever its contacts pushed inside the step, where
    // Box2D saw it move and so would keep it awake for good (planks laid edge to edge push each
    // other every step). Held for Box2D's time to sleep with nothing free to move touching it, it
    // sleeps as a resting body does; a moving body that touches it wakes it again.
    if (!_body->IsAwake() || !_body->IsSleepingAllowed() || !_world->allowSleeping()) {
        _heldSteps = 0;
        return;
    }
    for (const b2ContactEdge* ce = _body->GetContactList(); ce; ce = ce->next) {
        // Static neighbours cannot push, so they do not prevent sleep.
        if (!ce->contact->IsTouching() || ce->other->GetType() == b2_staticBody) continue;
        const auto* other = reinterpret_cast<const RigidBody2D*>(ce->other->GetUserData().pointer);
        // A body with no component behind it, or one that is free to move, restarts the count.
        if (!other || !other->heavyFrozen()) {
            _heldSteps = 0;
            return;
        }
    }
    ++_heldSteps;
    // Box2D's time to sleep is 0.5 seconds, so with dt 1/64 the body sleeps at the 32nd held step
    // in a row.
    if (static_cast<float>(_heldSteps) * dt >= b2_timeToSleep) _body->SetAwake(false);
}

void RigidBody2D::WriteTransform(bool ancestorsMayHaveMoved) {
    if (!_body) return;
    bool live = _body->IsEnabled() && _bodyType != BodyType2D::Static;
    // Not moved by the step, and nothing above it moved: the recorded version stands.
    if (!(live && _body->IsAwake()) && (_depth == 0 || !ancestorsMayHaveMoved)) return;
    uint64_t v = transform().hierarchyVersion();
    // An enabled, non-static body is not carried by its parent: if an ancestor moved while it
    // slept, its own world pose is written back over the inherited one.
    if (live && (_body->IsAwake() || v != _transformVersion)) {
        b2Vec2 p = _body->GetPosition();
        Vec3 cur = transform().position();
        transform().SetPosition({p.x, p.y, cur.z});
        transform().SetRotation(Quat::FromZ(_body->GetAngle() * kRad2Deg));
        // Read again because the two writes above change the version; the old value would make
        // them look like an outside move.
        v = transform().hierarchyVersion();
    }
    // Asleep and not carried by a moved parent: nothing changed, the version stands.
    _transformVersion = v;
}

// Returns false only after it has faulted the body, so the caller need not do so.
bool RigidBody2D::CheckFinite() {
    // Asleep, it has not moved since it was last checked awake.
    if (!_body || !_body->IsEnabled() || !_body->IsAwake()) return true;
    b2Vec2 p = _body->GetPosition();
    if (Finite(p) && Finite(_body->GetLinearVelocity()) && std::isfinite(_body->GetAngle()) &&
        std::isfinite(_body->GetAngularVelocity()) && physics_limits::PointWithin({p.x, p.y}))
        return true;
    Fault(Finite(p) ? "left the world's bounds" : "went non-finite");
    return false;
}

// Takes the body out but does not destroy it. With _faulted set, OnEnable leaves it alone. The
// velocities are zeroed so that DestroyBody does not save broken ones.
void RigidBody2D::Fault(const std::string& why) {
    Log::Error("rigid body " + why + ": taken out of the simulation", gameObject());
    _faulted = true;
    if (_body && _body->IsEnabled()) {
        // Its last finite placement stays on the transform; the disabled body is never stepped
        // again and touches nothing.
        _body->SetLinearVelocity({0, 0});
        _body->SetAngularVelocity(0);
        _body->SetEnabled(false);
        _world->NoteChange();
    }
}

// Returns true only when the depth changed, so a caller can skip work that depends on it.
bool RigidBody2D::RefreshDepth() {
    int d = DepthOf(gameObject());
    if (d == _depth) return false;
    _depth = d;
    return true;
}

// Fills out with points from touching contacts and returns how many were written, stopping when
// the span is full. An empty span gives 0.
int RigidBody2D::GetContacts(const ContactFilter2D& filter, std::span<ContactPoint2D> out) const {
    if (!_body) return 0;
    int count = 0;
    int cap = static_cast<int>(out.size());
    for (b2ContactEdge* ce = _body->GetContactList(); ce && count < cap; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        // Box2D may store this body's fixture on either side of the contact, so the side is worked
        // out each time.
        bool ownIsA = c->GetFixtureA()->GetBody() == _body;
        b2Fixture* other = ownIsA ? c->GetFixtureB() : c->GetFixtureA();
        auto* otherCollider = reinterpret_cast<Collider2D*>(other->GetUserData().pointer);
        if (!otherCollider) continue;
        bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        if (sensor && !filter.useTriggers) continue;
        if (!filter.PassesLayer(otherCollider->layer())) continue;
        ContactPoint2D pts[2];
        int n = ReadContactPoints(c, ownIsA, pts, 2);
        // Triggers skip the normal filter because Box2D computes no contact manifold for sensors.
        if (n == 0 || (!sensor && !filter.PassesNormal(pts[0].normal))) continue;
        for (int i = 0; i < n && count < cap; ++i) out[static_cast<size_t>(count++)] = pts[i];
    }
    return count;
}

bool RigidBody2D::IsTouchingLayers(int layerMask) const {
    if (!_body) return false;
    for (b2ContactEdge* ce = _body->GetContactList(); ce; ce = ce->next) {
        if (!ce->contact->IsTouching()) continue;
        bool ownIsA = ce->contact->GetFixtureA()->GetBody() == _body;
        b2Fixture* other = ownIsA ? ce->contact->GetFixtureB() : ce->contact->GetFixtureA();
        auto* oc = reinterpret_cast<Collider2D*>(other->GetUserData().pointer);
        // The layer number picks one bit of the mask: mask 6 (binary 110) accepts layers 1 and 2
        // but not 0. The unsigned cast keeps the shift from copying a sign bit.
        if (oc && ((static_cast<unsigned>(layerMask) >> oc->layer()) & 1u)) return true;
    }
    return false;
}

ENGINE_REGISTER_COMPONENT(RigidBody2D, "RigidBody2D", engine::priority::kDefault - 10);

}  // namespace engine

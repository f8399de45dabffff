/*
 * Keeps the motor and limit settings of a Box2D revolute joint in degrees and converts them to
 * radians on the way in. CreateJoint writes them into a new joint definition, while Apply pushes
 * the same settings into a live joint, so the setters need not recreate it. Without a joint a
 * setter only stores its value, and the next creation picks it up.
 */
#include "engine/physics/hinge_joint_2d.h"

#include <algorithm>

#include "engine/physics/box2d_convert.h"
#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"
#include "engine/reflection/type_registry.h"

namespace engine {

void HingeJoint2D::Reflect(Reflector& r) {
    Joint2D::Reflect(r);
    r("useMotor", _useMotor);
    r("motor", _motor);
    r("useLimits", _useLimits);
    r("limits", _limits);
}

void HingeJoint2D::CheckFields(FieldCheck& check) const {
    Joint2D::CheckFields(check);
    CheckMotor(check, _motor, "motor");
    CheckLimits(check, _limits, "limits", physics_limits::kMaxAngle);
}

b2Joint* HingeJoint2D::CreateJoint(const Frame& f) {
    b2RevoluteJointDef d;
    d.bodyA = f.a;
    d.bodyB = f.b;
    d.localAnchorA = B2(f.localAnchorA);
    d.localAnchorB = B2(f.localAnchorB);
    d.referenceAngle = f.referenceAngle;
    d.collideConnected = enableCollision();
    d.enableLimit = _useLimits;
    // Box2D requires lower <= upper, but the stored pair may come in either order: min 30 and max
    // -10 give the range -10 to 30 degrees.
    d.lowerAngle = std::min(_limits.min, _limits.max) * kDeg2Rad;
    d.upperAngle = std::max(_limits.min, _limits.max) * kDeg2Rad;
    d.enableMotor = _useMotor;
    d.motorSpeed = _motor.motorSpeed * kDeg2Rad;
    d.maxMotorTorque = _motor.maxMotorTorque;
    return world()->world().CreateJoint(&d);
}

// Has to cover the same motor and limit settings as CreateJoint, or a live joint and a recreated
// one would behave differently.
void HingeJoint2D::Apply() {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    if (!j) return;
    j->EnableMotor(_useMotor);
    j->SetMotorSpeed(_motor.motorSpeed * kDeg2Rad);
    j->SetMaxMotorTorque(_motor.maxMotorTorque);
    j->EnableLimit(_useLimits);
    j->SetLimits(std::min(_limits.min, _limits.max) * kDeg2Rad, std::max(_limits.min, _limits.max) * kDeg2Rad);
}

void HingeJoint2D::SetUseMotor(bool on) {
    _useMotor = on;
    Apply();
}
void HingeJoint2D::SetMotor(const JointMotor2D& m) {
    _motor = m;
    _useMotor = true;
    Apply();
}
void HingeJoint2D::SetUseLimits(bool on) {
    _useLimits = on;
    Apply();
}
void HingeJoint2D::SetLimits(const JointLimits2D& l) {
    _limits = l;
    _useLimits = true;
    Apply();
}

// Box2D subtracts the reference angle, so the pose in which the joint was defined reads as 0. A
// joint that does not exist also reads as 0.
float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    return j ? j->GetJointAngle() * kRad2Deg : 0.0f;
}

float HingeJoint2D::jointSpeed() const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    return j ? j->GetJointSpeed() * kRad2Deg : 0.0f;
}

// Created after the bodies it holds, within one load or clone.
ENGINE_REGISTER_COMPONENT(HingeJoint2D, "HingeJoint2D", engine::priority::kDefault + 10);

}  // namespace engine

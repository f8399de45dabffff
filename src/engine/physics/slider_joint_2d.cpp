/*
 * Turns the authored axis angle, motor and limits into a Box2D prismatic joint. CreateJoint fills
 * the definition from the fields, and Apply pushes motor and limits into a joint that already
 * exists. Setters store first and push second, so a value set before there is a joint is picked up
 * on creation. The axis has no setter on a live prismatic joint, so SetAngle goes through Redefine
 * instead.
 */
#include "engine/physics/slider_joint_2d.h"

#include <algorithm>

#include "engine/physics/box2d_convert.h"
#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"
#include "engine/reflection/type_registry.h"

namespace engine {

void SliderJoint2D::Reflect(Reflector& r) {
    Joint2D::Reflect(r);
    r("angle", _angle);
    r("useMotor", _useMotor);
    r("motor", _motor);
    r("useLimits", _useLimits);
    r("limits", _limits);
}

void SliderJoint2D::CheckFields(FieldCheck& check) const {
    Joint2D::CheckFields(check);
    check.Range("angle", _angle, -physics_limits::kMaxAngle, physics_limits::kMaxAngle);
    CheckMotor(check, _motor, "motor");
    CheckLimits(check, _limits, "limits", physics_limits::kMaxCoordinate);
}

b2Joint* SliderJoint2D::CreateJoint(const Frame& f) {
    b2PrismaticJointDef d;
    FillAxisJoint(d, f);
    d.referenceAngle = f.referenceAngle;
    d.enableLimit = _useLimits;
    // Box2D expects lower <= upper, so the pair is sorted: min 3 and max -1 give the range -1 to
    // 3.
    d.lowerTranslation = std::min(_limits.min, _limits.max);
    d.upperTranslation = std::max(_limits.min, _limits.max);
    d.enableMotor = _useMotor;
    d.motorSpeed = _motor.motorSpeed;
    // The motor struct is shared with the wheel joint; here its torque field is a force in newtons
    // and its speed is metres per second, so neither is converted.
    d.maxMotorForce = _motor.maxMotorTorque;
    return world()->world().CreateJoint(&d);
}

void SliderJoint2D::Apply() {
    auto* j = static_cast<b2PrismaticJoint*>(joint());
    if (!j) return;
    j->EnableMotor(_useMotor);
    j->SetMotorSpeed(_motor.motorSpeed);
    j->SetMaxMotorForce(_motor.maxMotorTorque);
    j->EnableLimit(_useLimits);
    j->SetLimits(std::min(_limits.min, _limits.max), std::max(_limits.min, _limits.max));
}

void SliderJoint2D::SetAngle(float degrees) {
    _angle = degrees;
    Redefine();
}
void SliderJoint2D::SetUseMotor(bool on) {
    _useMotor = on;
    Apply();
}
// Also switches the motor on; to store settings without running it, call SetUseMotor(false)
// afterwards.
void SliderJoint2D::SetMotor(const JointMotor2D& m) {
    _motor = m;
    _useMotor = true;
    Apply();
}
void SliderJoint2D::SetUseLimits(bool on) {
    _useLimits = on;
    Apply();
}
void SliderJoint2D::SetLimits(const JointLimits2D& l) {
    _limits = l;
    _useLimits = true;
    Apply();
}

// Zero also stands for "no joint yet", not just for a body at its starting point.
float SliderJoint2D::jointTranslation() const {
    auto* j = static_cast<b2PrismaticJoint*>(joint());
    return j ? j->GetJointTranslation() : 0.0f;
}

float SliderJoint2D::jointSpeed() const {
    auto* j = static_cast<b2PrismaticJoint*>(joint());
    return j ? j->GetJointSpeed() : 0.0f;
}

// Created after the bodies it holds, within one load or clone.
ENGINE_REGISTER_COMPONENT(SliderJoint2D, "SliderJoint2D", engine::priority::kDefault + 10);

}  // namespace engine

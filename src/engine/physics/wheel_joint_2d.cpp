/*
 * Turns the authored suspension and motor into a Box2D wheel joint. Motor changes go straight to
 * the live joint through ApplyMotor, while SetSuspension picks the cheapest update that suffices:
 * new spring values, a recreated joint, or a redefined axis. Motor speeds are degrees per second
 * in the fields and radians per second in Box2D, so each crossing converts.
 */
#include "engine/physics/wheel_joint_2d.h"

#include <algorithm>

#include "engine/physics/box2d_convert.h"
#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"
#include "engine/reflection/type_registry.h"

namespace engine {

void WheelJoint2D::Reflect(Reflector& r) {
    Joint2D::Reflect(r);
    r("suspension", _suspension);
    r("useMotor", _useMotor);
    r("motor", _motor);
}

void WheelJoint2D::CheckFields(FieldCheck& check) const {
    Joint2D::CheckFields(check);
    check.Range("suspension/dampingRatio", _suspension.dampingRatio, 0, physics_limits::kMaxDampingRatio);
    check.Range("suspension/frequency", _suspension.frequency, 0, physics_limits::kMaxFrequency);
    check.Range("suspension/angle", _suspension.angle, -physics_limits::kMaxAngle, physics_limits::kMaxAngle);
    CheckMotor(check, _motor, "motor");
}

b2Joint* WheelJoint2D::CreateJoint(const Frame& f) {
    b2WheelJointDef d;
    FillAxisJoint(d, f);
    d.enableMotor = _useMotor;
    d.motorSpeed = _motor.motorSpeed * kDeg2Rad;
    d.maxMotorTorque = _motor.maxMotorTorque;
    // The definition's translation bounds default to 0 and 0, so enabling the limit alone pins the
    // wheel at translation zero.
    if (_suspension.frequency > 0) {
        // Stiffness and damping are computed from the masses the two bodies have at this moment.
        b2LinearStiffness(d.stiffness, d.damping, _suspension.frequency, _suspension.dampingRatio, f.a, f.b);
    } else {
        // No spring would leave the wheel free along the axis; a zero frequency means rigid.
        d.enableLimit = true;
    }
    return world()->world().CreateJoint(&d);
}

void WheelJoint2D::ApplyMotor() {
    auto* j = static_cast<b2WheelJoint*>(joint());
    if (!j) return;
    j->EnableMotor(_useMotor);
    j->SetMotorSpeed(_motor.motorSpeed * kDeg2Rad);
    j->SetMaxMotorTorque(_motor.maxMotorTorque);
}

void WheelJoint2D::SetUseMotor(bool on) {
    _useMotor = on;
    ApplyMotor();
}

void WheelJoint2D::SetMotor(const JointMotor2D& m) {
    _motor = m;
    _useMotor = true;
    ApplyMotor();
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& s) {
    // Both comparisons need the old values, so they come before the assignment.
    bool axisChanged = s.angle != _suspension.angle;
    bool rigidChanged = (s.frequency > 0) != (_suspension.frequency > 0);
    _suspension = s;
    if (axisChanged) {
        Redefine();
        return;
    }
    // Only CreateJoint sets the limit that makes the joint rigid, so going from 0 to 4 Hz needs a
    // new joint, while 4 to 2 Hz just updates the spring below.
    if (rigidChanged) {
        Recreate();
        return;
    }
    // With the frequency still zero there is no spring to update; the new damping ratio is only
    // stored.
    if (auto* j = static_cast<b2WheelJoint*>(joint()); j && s.frequency > 0) {
        float k, c;
        b2LinearStiffness(k, c, s.frequency, s.dampingRatio, j->GetBodyA(), j->GetBodyB());
        j->SetStiffness(k);
        j->SetDamping(c);
    }
}

float WheelJoint2D::jointSpeed() const {
    auto* j = static_cast<b2WheelJoint*>(joint());
    return j ? j->GetJointAngularSpeed() * kRad2Deg : 0.0f;
}

float WheelJoint2D::jointTranslation() const {
    auto* j = static_cast<b2WheelJoint*>(joint());
    return j ? j->GetJointTranslation() : 0.0f;
}

// Created after the bodies it holds, within one load or clone.
ENGINE_REGISTER_COMPONENT(WheelJoint2D, "WheelJoint2D", engine::priority::kDefault + 10);

}  // namespace engine

#pragma once
// Wheel on a suspension: the connected body (the wheel) slides along the suspension axis of
// the own body (the chassis) on a spring and turns freely or under the motor.
#include "engine/physics/joint_2d.h"

namespace engine {

class WheelJoint2D : public Joint2D {
public:
    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    const JointSuspension2D& suspension() const { return _suspension; }
    void SetSuspension(const JointSuspension2D& s);
    bool useMotor() const { return _useMotor; }
    void SetUseMotor(bool on);
    // The current motor settings; setting them switches the motor on.
    const JointMotor2D& motor() const { return _motor; }
    void SetMotor(const JointMotor2D& m);
    float jointSpeed() const;  // degrees per second of the driven body relative to the other
    float jointTranslation() const;

protected:
    b2Joint* CreateJoint(const Frame& frame) override;
    float axisAngle() const override { return _suspension.angle; }

private:
    void ApplyMotor();
    JointSuspension2D _suspension;
    bool _useMotor = false;
    JointMotor2D _motor;
};

}  // namespace engine

#pragma once
// Turning about the anchor, with optional angle limits and a motor.
#include "engine/physics/joint_2d.h"

namespace engine {

class HingeJoint2D : public Joint2D {
public:
    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    bool useMotor() const { return _useMotor; }
    void SetUseMotor(bool on);
    const JointMotor2D& motor() const { return _motor; }
    void SetMotor(const JointMotor2D& m);
    bool useLimits() const { return _useLimits; }
    void SetUseLimits(bool on);
    const JointLimits2D& limits() const { return _limits; }  // degrees
    void SetLimits(const JointLimits2D& l);
    float jointAngle() const;  // degrees
    float jointSpeed() const;  // degrees per second

protected:
    b2Joint* CreateJoint(const Frame& frame) override;

private:
    void Apply();
    bool _useMotor = false;
    JointMotor2D _motor;
    bool _useLimits = false;
    JointLimits2D _limits;
};

}  // namespace engine

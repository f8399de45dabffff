#pragma once
// Sliding along one axis of the own body, with optional limits and a motor; relative rotation
// is locked.
#include "engine/physics/joint_2d.h"

namespace engine {

class SliderJoint2D : public Joint2D {
public:
    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    float angle() const { return _angle; }
    void SetAngle(float degrees);
    bool useMotor() const { return _useMotor; }
    void SetUseMotor(bool on);
    const JointMotor2D& motor() const { return _motor; }  // speed m/s, force N
    void SetMotor(const JointMotor2D& m);
    bool useLimits() const { return _useLimits; }
    void SetUseLimits(bool on);
    const JointLimits2D& limits() const { return _limits; }
    void SetLimits(const JointLimits2D& l);
    float jointTranslation() const;
    float jointSpeed() const;

protected:
    b2Joint* CreateJoint(const Frame& frame) override;
    float axisAngle() const override { return _angle; }

private:
    void Apply();
    float _angle = 0;
    bool _useMotor = false;
    JointMotor2D _motor;
    bool _useLimits = false;
    JointLimits2D _limits;
};

}  // namespace engine

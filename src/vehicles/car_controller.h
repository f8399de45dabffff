#pragma once
// Drives a car from the shared input: two motorised wheel joints (forward, brake or reverse),
// a tilt torque on the chassis (in the air and on the ground alike) and a boost flame.
#include "engine/physics/joint_settings_2d.h"
#include "engine/physics/wheel_joint_2d.h"
#include "engine/render/particle_system.h"
#include "engine/scene/ref.h"
#include "vehicles/a_vehicle_controller.h"

namespace game {

class CarController : public AVehicleController {
public:
    engine::Ref<engine::ParticleSystem> fxBoost;
    engine::Ref<engine::WheelJoint2D> frontwheel;
    engine::Ref<engine::WheelJoint2D> backwheel;
    // Settings last written to each wheel.
    engine::JointMotor2D motorFront;
    engine::JointMotor2D motorBack;
    // Wheel speeds in degrees per second; positive rolls the car towards +x.
    float speedF = 0;
    float speedB = 0;
    float torqueF = 0;
    float torqueB = 0;
    bool TractionFront = true;
    bool TractionBack = true;
    // Chassis torque per unit of vertical input.
    float carRotationSpeed = 0;

    // Keeps the flame lit for `duration` seconds (speed pads renew it every step).
    void Boost(float duration) { _boostTime = duration; }
    float boostTime() const { return _boostTime; }

    void InitCopy(AVehicleController* copy) override { CopyMotionFrom(copy); }

    void Reflect(engine::Reflector& r) override;
    void OnFixedUpdate() override;
    void OnUpdate() override;

private:
    void Drive(float speed, float torque);

    float _boostTime = 0;
};

}  // namespace game

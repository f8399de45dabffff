#pragma once
// Authored settings records of the joints: motor, wheel suspension and limits.
#include "engine/reflection/reflect.h"

namespace engine {

// Motor speed in degrees per second for the rotating joints (counter-clockwise positive) and in
// metres per second for the slider; the maximum is a torque (N·m) or, for the slider, a force (N).
struct JointMotor2D {
    float motorSpeed = 0;
    float maxMotorTorque = 10000;
    bool operator==(const JointMotor2D&) const = default;
    void Reflect(Reflector& r) {
        r("motorSpeed", motorSpeed);
        r("maxMotorTorque", maxMotorTorque);
    }
};

struct JointSuspension2D {
    float dampingRatio = 0.7f;
    float frequency = 2.0f;  // Hz; 0 makes the suspension rigid
    float angle = 90.0f;  // degrees, direction of travel in the own body's frame
    void Reflect(Reflector& r) {
        r("dampingRatio", dampingRatio);
        r("frequency", frequency);
        r("angle", angle);
    }
};

// Hinge limits in degrees, slider limits in metres.
struct JointLimits2D {
    float min = 0;
    float max = 0;
    void Reflect(Reflector& r) {
        r("min", min);
        r("max", max);
    }
};

}  // namespace engine

#pragma once
// PID controller on an angle error in degrees; errors are wrapped into [-180, 180] first.
#include "engine/reflection/reflect.h"

namespace game {

struct PIDControllerAngle {
    float Kp = 1;
    float Ki = 0;
    float Kd = 0;
    float previousError = 0;
    float integral = 0;
    float derivative = 0;

    float GetOutput(float error, float deltaTime);

    void Reflect(engine::Reflector& r) {
        r("Kp", Kp);
        r("Ki", Ki);
        r("Kd", Kd);
        r("previousError", previousError);
        r("integral", integral);
        r("derivative", derivative);
    }
};

}  // namespace game

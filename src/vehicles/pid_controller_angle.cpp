/*
 * Wraps the error to the short way round, so 315 becomes -45, then updates the stored terms and
 * returns their weighted sum.
 */
#include "vehicles/pid_controller_angle.h"

namespace game {

float PIDControllerAngle::GetOutput(float error, float deltaTime) {
    if (error > 180) error -= 360;
    else if (error < -180) error += 360;
    integral += error * deltaTime;
    // Needs a non-zero deltaTime, and the previous call's error, which is why that is overwritten
    // only afterwards.
    derivative = (error - previousError) / deltaTime;
    previousError = error;
    return Kp * error + Ki * integral + Kd * derivative;
}

}  // namespace game

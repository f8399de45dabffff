#pragma once
// Flies a vehicle by pushing its main body: climb and travel forces, a speed limit while the
// engine runs, and a PID torque that leans it towards the travel direction or holds it upright.
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/pid_controller_angle.h"

namespace game {

class DroneController : public AVehicleController {
public:
    PIDControllerAngle upAxisPIDController;
    std::vector<engine::Ref<engine::SceneObject>> propellers;
    float propellerRotateSpeed = 0;  // degrees per second per unit of spin
    float traverseSpeed = 0;  // horizontal force per unit of x input
    float climbSpeed = 0;  // vertical force per unit of y input
    float maxSpeed = 0;

    bool on() const { return _on; }
    void set_on(bool value) { _on = value; }
    float droneTilt() const { return _droneTilt; }

    void InitCopy(AVehicleController* copy) override { CopyMotionFrom(copy); }

    // The angle in degrees, counter-clockwise positive in [0, 360), from `up` to `target`.
    static float AngleError(engine::Vec2 up, engine::Vec2 target);

    void Reflect(engine::Reflector& r) override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

private:
    engine::Vec2 Input() const;

    bool _on = true;
    float _droneTilt = 0;
};

}  // namespace game

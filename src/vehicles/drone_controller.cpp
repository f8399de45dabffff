/*
 * Applies climb and travel forces and a levelling torque in the fixed step, and spins the
 * propellers in the frame update. While the engine is on, the horizontal input is also stored as
 * the lean that sets the PID controller's target direction. Switching off ends the forces, the
 * speed limit and the spin, but the torque goes on working towards the last stored lean.
 */
#include "vehicles/drone_controller.h"

#include <cmath>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DroneController, "DroneController", engine::priority::kDefault);

void DroneController::Reflect(engine::Reflector& r) {
    AVehicleController::Reflect(r);
    r("upAxisPIDController", upAxisPIDController);
    r("propellers", propellers);
    r("propellerRotateSpeed", propellerRotateSpeed);
    r("traverseSpeed", traverseSpeed);
    r("climbSpeed", climbSpeed);
    r("maxSpeed", maxSpeed);
    r("on", _on);
}

engine::Vec2 DroneController::Input() const {
    Player* p = player();
    PlayerInput* in = p ? p->playerInput.get() : nullptr;
    return in ? in->input : engine::Vec2{};
}

float DroneController::AngleError(engine::Vec2 up, engine::Vec2 target) {
    constexpr float kDeg = 57.2957795f;
    // An up of (0, 1) is at 90 degrees and a target of (1, 1) at 45, so the difference is -45 and
    // the result 315; the PID controller wraps that back to -45.
    float a = (std::atan2(target.y, target.x) - std::atan2(up.y, up.x)) * kDeg;
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    // Adding 360 to a tiny negative angle can round to exactly 360, which lies outside the
    // half-open range.
    if (a >= 360.f) a = 0;
    return a;
}

void DroneController::OnUpdate() {
    if (!_on) return;
    const engine::Vec2 in = Input();
    // The 0.5 keeps the propellers turning without input; an input of length 1 spins them three
    // times as fast.
    const float spin = (std::sqrt(in.x * in.x + in.y * in.y) + 0.5f) * propellerRotateSpeed * scene()->time.deltaTime;
    for (auto& ref : propellers) {
        engine::SceneObject* propeller = ref.get();
        if (!propeller) continue;
        engine::Transform& t = propeller->transform();
        t.SetLocalRotation(t.localRotation() * engine::Quat::AngleAxis(spin, {0, 1, 0}));
    }
}

void DroneController::OnFixedUpdate() {
    engine::RigidBody2D* body = rbody2D.get();
    if (!body) return;
    if (_on) {
        const engine::Vec2 in = Input();
        body->AddForce({0, climbSpeed * in.y});
        body->AddForce({traverseSpeed * in.x, 0});
        _droneTilt = in.x;
        // Limits the velocity before the step integrates this step's forces.
        const engine::Vec2 v = body->velocity();
        const float speed2 = v.x * v.x + v.y * v.y;
        if (speed2 > maxSpeed * maxSpeed) {
            // Both components shrink by the same factor, so the direction is kept: with a maxSpeed
            // of 10, (12, 16) has length 20 and becomes (6, 8).
            const float k = maxSpeed / std::sqrt(speed2);
            body->SetVelocity({v.x * k, v.y * k});
        }
    }
    const engine::Vec3 up3 = gameObject()->transform().up();
    // The target is straight up at a tilt of 0 and leans 45 degrees at a tilt of 1 or -1.
    const float error = AngleError({up3.x, up3.y}, {_droneTilt, 1});
    body->AddTorque(upAxisPIDController.GetOutput(error, scene()->time.fixedDeltaTime));
}

}  // namespace game

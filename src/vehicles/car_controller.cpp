/*
 * Turns the player's input into wheel motors and chassis torque in the fixed step, and switches
 * the boost flame in the frame update. Horizontal input picks the forward or reverse settings by
 * its sign alone, and Drive writes them to the wheels that have traction. Boost only sets a timer
 * that the frame update counts down; it adds no force here.
 */
#include "vehicles/car_controller.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CarController, "CarController", engine::priority::kDefault);

void CarController::Reflect(engine::Reflector& r) {
    AVehicleController::Reflect(r);
    r("fxBoost", fxBoost);
    r("frontwheel", frontwheel);
    r("backwheel", backwheel);
    r("speedF", speedF);
    r("speedB", speedB);
    r("torqueF", torqueF);
    r("torqueB", torqueB);
    r("TractionFront", TractionFront);
    r("TractionBack", TractionBack);
    r("carRotationSpeed", carRotationSpeed);
    r.Op("Boost", [this](float duration) { Boost(duration); });
}

void CarController::Drive(float speed, float torque) {
    // Wheel speeds are counter-clockwise positive: a negated forward speed turns the wheels
    // clockwise, which rolls the car towards +x.
    if (TractionFront) {
        // A speedF of 900 is written as -900, and a speedB of -600 as 600.
        motorFront.motorSpeed = -speed;
        motorFront.maxMotorTorque = torque;
        if (engine::WheelJoint2D* w = frontwheel.get()) w->SetMotor(motorFront);
    }
    if (TractionBack) {
        motorBack.motorSpeed = -speed;
        motorBack.maxMotorTorque = torque;
        if (engine::WheelJoint2D* w = backwheel.get()) w->SetMotor(motorBack);
    }
}

void CarController::OnFixedUpdate() {
    Player* p = player();
    // A missing player or input reads as zero input, so the car rolls freely instead of keeping
    // its last motor settings.
    PlayerInput* in = p ? p->playerInput.get() : nullptr;
    const engine::Vec2 input = in ? in->input : engine::Vec2{};
    if (input.x > 0) {
        Drive(speedF, torqueF);
    } else if (input.x < 0) {
        Drive(speedB, torqueB);
    } else {
        // Also reached with NaN. Both wheels are released whatever the traction flags say.
        if (engine::WheelJoint2D* w = backwheel.get()) w->SetUseMotor(false);
        if (engine::WheelJoint2D* w = frontwheel.get()) w->SetUseMotor(false);
    }
    if (input.y != 0)
        if (engine::RigidBody2D* body = rbody2D.get()) body->AddTorque(input.y * carRotationSpeed);
}

void CarController::OnUpdate() {
    engine::ParticleSystem* fx = fxBoost.get();
    // Play and Stop are called only when the state has to change, so renewing a boost does not
    // restart a burning flame. With 0.05 s left and frames of 0.02 s, the timer goes to 0.03, 0.01
    // and -0.01, and the fourth update stops the flame.
    if (_boostTime > 0) {
        if (fx && !fx->isEmitting()) fx->Play();
        _boostTime -= scene()->time.deltaTime;
    } else if (fx && fx->isEmitting()) {
        fx->Stop();
    }
}

}  // namespace game

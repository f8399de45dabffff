/*
 * Drives the jet ski in the fixed step: thrust along the propeller's right axis while the water
 * flag is set, then the speed limit, then the pitch torque. The trigger callbacks keep that flag
 * and ignore colliders on other layers. Without a body nothing happens, and a missing player
 * counts as zero input.
 */
#include "vehicles/jet_ski_controller.h"

#include <cmath>

#include "engine/physics/collider_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(JetSkiController, "JetSkiController", engine::priority::kDefault);

namespace {
bool IsWater(engine::Collider2D* other) {
    return other && other->gameObject()->layer == engine::Layers::NameToLayer("Water");
}
}  // namespace

void JetSkiController::Reflect(engine::Reflector& r) {
    AVehicleController::Reflect(r);
    r("propeller", propeller);
    r("motorForce", motorForce);
    r("rotSpeed", rotSpeed);
    r("maxSpeed", maxSpeed);
}

void JetSkiController::OnTriggerEnter2D(engine::Collider2D* other) {
    if (IsWater(other)) _isInContactWithWater = true;
}

void JetSkiController::OnTriggerExit2D(engine::Collider2D* other) {
    if (IsWater(other)) _isInContactWithWater = false;
}

void JetSkiController::OnFixedUpdate() {
    engine::RigidBody2D* body = rbody2D.get();
    if (!body) return;
    Player* p = player();
    PlayerInput* in = p ? p->playerInput.get() : nullptr;
    const engine::Vec2 input = in ? in->input : engine::Vec2{};
    engine::SceneObject* prop = propeller.get();
    if (_isInContactWithWater && prop) {
        const engine::Transform& t = prop->transform();
        const engine::Vec3 right = t.right();
        const engine::Vec3 at = t.position();
        const float k = input.x * motorForce;
        // The force acts at the propeller and not at the centre of mass, so thrust can also turn
        // the body. Negative horizontal input pushes backwards.
        body->AddForceAtPosition({right.x * k, right.y * k}, {at.x, at.y});
    }
    // The limit and the torque stand outside the water test, so they work in the air too. With a
    // maxSpeed of 5, a velocity of (6, 8) has length 10 and is halved to (3, 4).
    const engine::Vec2 v = body->velocity();
    const float speed2 = v.x * v.x + v.y * v.y;
    if (speed2 > maxSpeed * maxSpeed) {
        const float s = maxSpeed / std::sqrt(speed2);
        body->SetVelocity({v.x * s, v.y * s});
    }
    if (input.y != 0) body->AddTorque(input.y * rotSpeed);
}

}  // namespace game

/*
 * Turns trigger stay reports into forces on the reported object's bodies, and switches the arrow
 * display together with the pad. The ground normal is sampled once in `OnStart` and reused by
 * every later push, so ground that turns afterwards is not followed.
 */
#include "level/speed_up.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "level/speed_up_fill.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "util/feedback.h"
#include "vehicles/car_controller.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SpeedUp, "SpeedUp", engine::priority::kDefault);

void SpeedUp::Reflect(engine::Reflector& r) {
    AActivable::Reflect(r);
    r("_forceAccel", _forceAccel);
    r("speedUpFill", speedUpFill);
}

void SpeedUp::OnStart() {
    // A pad that begins active has only its flag set; this call also starts the arrows.
    if (active()) Activation(true);
    engine::Vec3 down = -transform().up();
    engine::Vec3 p = transform().position();
    engine::RaycastHit2D hit =
        engine::Physics2D::Raycast(*scene(), {p.x, p.y}, {down.x, down.y}, engine::Physics2D::kMaxRayLength,
                                   engine::Physics2D::kDefaultRaycastLayers);
    // A ray that hits nothing leaves `normalGround` as it was.
    if (hit) normalGround = {hit.normal.x, hit.normal.y, 0};
}

void SpeedUp::Activation(bool activation) {
    set_active(activation);
    if (SpeedUpFill* fill = speedUpFill.get()) {
        if (activation) fill->Activation();
        else fill->Stop();
    }
}

void SpeedUp::OnTriggerStay2D(engine::Collider2D* other) {
    if (!other) return;
    engine::SceneObject* o = other->gameObject();
    if (!o->CompareTag("Car") && !o->CompareTag("PropsRb")) return;
    if (auto* rb = o->GetComponent<engine::RigidBody2D>()) SpeedUpItem(rb);
    if (auto* car = o->GetComponent<CarController>()) {
        car->Boost(1.0f);
        // Once per pass over the pad: the pad pushes every step the car stays on it.
        if (auto* sound = Sound(); sound && active()) sound->PlayEffect("boost", 0.8f, "", 1.0f);
    }
}

void SpeedUp::SpeedUpItem(engine::RigidBody2D* rb) {
    if (!active() || !rb) return;
    engine::Vec3 right3 = transform().right();
    engine::Vec2 right{right3.x, right3.y};
    // On flat ground with `_forceAccel` 10 the press is (0, 5), so a body moving at (4, 0) gets
    // the force (6, -5). At 10 along the pad the forward part is zero, and beyond that it brakes.
    engine::Vec2 press = engine::Vec2{normalGround.x, normalGround.y} * (_forceAccel * 0.5f);
    // Each body in the tree gets its own force, reduced by its own velocity.
    for (auto* body : rb->gameObject()->GetComponentsInChildren<engine::RigidBody2D>())
        body->AddForce(right * _forceAccel - press - body->velocity());
}

}  // namespace game

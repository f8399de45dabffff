/*
 * Turns a car's stay in the trigger into a short run of the slider motor. Each stay step is
 * filtered by IsCentered; one that passes switches the motor on, gives sound and vibration
 * feedback, and schedules the switch-off through the same Activation method.
 */
#include "level/bumper.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/slider_joint_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "util/feedback.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Bumper, "Bumper", engine::priority::kDefault);

void Bumper::Reflect(engine::Reflector& r) {
    AActivable::Reflect(r);
    r("autoRetractTimeInSeconds", autoRetractTimeInSeconds);
    r("bumperTrigger", bumperTrigger);
    r("sliderJoint", sliderJoint);
}

void Bumper::OnTriggerStay2D(engine::Collider2D* other) {
    if (active() || !other || !other->gameObject()->CompareTag("Car") || !IsCentered(other)) return;
    Activation(true);
    if (auto* sound = Sound()) sound->PlayEffect("bump", 1, "", 0.3f);
    if (auto* vibration = Vibration()) vibration->MediumImpact(0.3f);
    // Every centred step starts its own retract call; each one switches the motor off when due.
    InvokeCallback(autoRetractTimeInSeconds, [this] { Activation(false); });
}

void Bumper::Activation(bool activation) {
    if (engine::SliderJoint2D* joint = sliderJoint.get()) joint->SetUseMotor(activation);
}

bool Bumper::IsCentered(const engine::Collider2D* collider) const {
    const engine::Collider2D* trigger = bumperTrigger.get();
    if (!trigger || !collider) return false;
    engine::ColliderBounds plate = trigger->bounds();
    engine::ColliderBounds other = collider->bounds();
    // Two opposite corners inside mean the whole box is inside. On a plate spanning x 0 to 4, a
    // car box from 1 to 3 passes, while one from 3 to 5 fails on its max corner.
    return plate.Contains(other.min()) && plate.Contains(other.max());
}

}  // namespace game

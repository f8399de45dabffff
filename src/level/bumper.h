#pragma once
// A bumper plate on a motorised slider joint: a car standing squarely on it (its box wholly inside
// the plate's trigger box) switches the motor on, and a retract call switches it off
// `autoRetractTimeInSeconds` later. Authored active, it never fires by itself.
#include "engine/scene/ref.h"
#include "level/a_activable.h"

namespace engine {
class SliderJoint2D;
}

namespace game {

class Bumper : public AActivable {
public:
    float autoRetractTimeInSeconds = 0.5f;
    engine::Ref<engine::Collider2D> bumperTrigger;
    engine::Ref<engine::SliderJoint2D> sliderJoint;

    void Reflect(engine::Reflector& r) override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    // Only switches the slider's motor; `active` is left alone.
    void Activation(bool activation) override;
    bool IsCentered(const engine::Collider2D* collider) const;
};

}  // namespace game

#pragma once
// A breakable prop: a tagged body heavier than 5 entering its trigger bursts it. The trigger goes
// off and every piece body below it is freed and thrown by its own random impulse; `fxBreak`
// bursts where it stood.
#include <memory>

#include "engine/resources/resources.h"
#include "level/a_activable.h"

namespace game {

class FracturableObject : public AActivable {
public:
    static constexpr float kBreakingMass = 5.0f;

    std::shared_ptr<engine::Prefab> fxBreak;  // cloned at the trigger's centre, its box as wide as the trigger

    void Reflect(engine::Reflector& r) override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void Activation(bool) override {}
    void DestroyObject();
};

}  // namespace game

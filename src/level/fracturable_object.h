#pragma once
// A breakable prop: a tagged body heavier than 5 entering its trigger bursts it. The trigger goes
// off and every piece body below it is freed and thrown by its own random impulse.
#include "level/a_activable.h"

namespace game {

class FracturableObject : public AActivable {
public:
    static constexpr float kBreakingMass = 5.0f;

    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void Activation(bool) override {}
    void DestroyObject();
};

}  // namespace game

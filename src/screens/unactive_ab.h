#pragma once
// Hides or shows level objects for the two A/B variants whose switches live in Game.
#include "base/zv_behaviour.h"

namespace game {

class UnactiveAB : public ZVBehaviour {
public:
    bool level7 = false;  // hide this object in the level-7 variant
    bool level14 = false;  // its first two children follow the level-14 variant

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
};

}  // namespace game

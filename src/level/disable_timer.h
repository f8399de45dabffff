#pragma once
// Hides its own object `upTime` seconds of game time after it first runs. Hidden earlier, the
// countdown is lost and not restarted when the object is shown again.
#include "base/zv_behaviour.h"

namespace game {

class DisableTimer : public ZVBehaviour {
public:
    float upTime = 0;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
};

}  // namespace game

#pragma once
// The screen after a lost level: retry goes home, to a fresh clone of the same map.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"

namespace game {

class MenuLose : public ZVBehaviour {
public:
    engine::Ref<engine::Button> bRetry;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
};

}  // namespace game

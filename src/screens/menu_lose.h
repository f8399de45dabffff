#pragma once
// The screen after a lost level: retry goes home, to a fresh clone of the same map; the back
// button in the corner, where the level's own back button sat, goes home the same way.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"

namespace game {

class MenuLose : public ZVBehaviour {
public:
    engine::Ref<engine::Button> bRetry;
    engine::Ref<engine::Button> bBack;  // optional

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
};

}  // namespace game

#pragma once
// The screen during a level: its back button abandons the level (nothing is reported) and goes
// home after the interstitial step. The player's input shows and hides the button.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"

namespace game {

class MenuGame : public ZVBehaviour {
public:
    engine::Ref<engine::Button> bBack;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
};

}  // namespace game

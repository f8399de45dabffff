#pragma once
// The screen before a level: its play button starts the level after the interstitial step.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"

namespace game {

class MenuHome : public ZVBehaviour {
public:
    engine::Ref<engine::Button> bPlay;
    engine::Ref<engine::Button> bSetting;

    void Reflect(engine::Reflector& r) override;
    // Buttons are wired once, the first time the screen is shown.
    void OnStart() override;
    // After every frame update: the connectivity notice, unless a full-screen ad is up.
    void OnLateUpdate() override;
};

}  // namespace game

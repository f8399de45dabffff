#pragma once
// The screen before a level: its play button starts the level after the interstitial step. When
// the player's progress cannot be saved (no usable save file, the disk full or read-only), it
// tells so once per run with its save notice.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"

namespace game {

class MenuHome : public ZVBehaviour {
public:
    engine::Ref<engine::Button> bPlay;
    engine::Ref<engine::Button> bSetting;
    // Shown the first time the home screen is up while progress cannot be saved; optional.
    engine::Ref<engine::SceneObject> saveNotice;

    void Reflect(engine::Reflector& r) override;
    // Buttons are wired once, the first time the screen is shown.
    void OnStart() override;
    // After every frame update: the connectivity notice, unless a full-screen ad is up, and the
    // save notice.
    void OnLateUpdate() override;
    // The save notice goes with the screen and is not shown again.
    void OnDisable() override;

    bool toldSaveProblem() const { return _toldSaveProblem; }

private:
    void TellSaveProblem();
    bool _toldSaveProblem = false;
};

}  // namespace game

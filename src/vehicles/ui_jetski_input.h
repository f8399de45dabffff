#pragma once
// Jet-ski panel: a gas button (no reverse on touch screens) and a joystick for the pitch.
#include "engine/scene/ref.h"
#include "engine/ui/joystick.h"
#include "vehicles/press_button.h"
#include "vehicles/ui_player_input.h"

namespace game {

class UIJetskiInput : public UIPlayerInput {
public:
    engine::Ref<PressButton> bGas;
    engine::Ref<engine::Joystick> joystick;

    void ResetInput() override;
    void OnInputEnabled(bool enable) override;

    void Reflect(engine::Reflector& r) override;
    void OnUpdate() override;
};

}  // namespace game

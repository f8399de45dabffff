#pragma once
// Car panel (and fork-lift panel, with its action button): gas and brake pedals, a joystick for
// the tilt; the keyboard's horizontal axis overrides the pedals.
#include "engine/scene/ref.h"
#include "engine/ui/joystick.h"
#include "vehicles/press_button.h"
#include "vehicles/ui_player_input.h"

namespace game {

class UICarInput : public UIPlayerInput {
public:
    engine::Ref<PressButton> bGas;
    engine::Ref<PressButton> bBrake;
    engine::Ref<engine::Joystick> joystick;
    // Present on the fork-lift panel only: the one control that writes action1.
    engine::Ref<PressButton> actionButton;

    void ResetInput() override;
    void OnInputEnabled(bool enable) override;

    void Reflect(engine::Reflector& r) override;
    void OnUpdate() override;
};

}  // namespace game

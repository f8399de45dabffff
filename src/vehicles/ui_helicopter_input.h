#pragma once
// Helicopter panel: one joystick for travel and climb, and the fuel gauge of the helicopter
// shown now. The drone shares the panel and has no tank: the gauge shows only for a helicopter.
#include <memory>

#include "engine/render/gradient.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "vehicles/helicopter.h"
#include "vehicles/ui_player_input.h"

namespace game {

class UIHelicopterInput : public UIPlayerInput {
public:
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<engine::Image> iFuelFill;
    engine::Ref<engine::SceneObject> fuelGauge;  // the whole gauge, hidden when the vehicle has no fuel
    std::shared_ptr<engine::Gradient> fuelGradient;
    // Looked up each time the panel is shown.
    engine::Ref<Helicopter> helicopter;

    void ResetInput() override;
    void OnInputEnabled(bool enable) override;

    void Reflect(engine::Reflector& r) override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    void ShowGauge(bool show);
};

}  // namespace game

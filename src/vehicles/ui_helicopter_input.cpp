/*
 * Feeds the shared player input from a joystick or the keyboard and mirrors the helicopter's fuel
 * in a gauge. Enabling the panel looks up the helicopter of the current vehicle; each update then
 * writes the input first and the gauge second, so a vehicle without fuel can still be steered.
 */
#include "vehicles/ui_helicopter_input.h"

#include "engine/input/input.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIHelicopterInput, "UIHelicopterInput", engine::priority::kDefault);

void UIHelicopterInput::Reflect(engine::Reflector& r) {
    UIPlayerInput::Reflect(r);
    r("joystick", joystick);
    r("iFuelFill", iFuelFill);
    r("fuelGauge", fuelGauge);
    r("fuelGradient", fuelGradient);
}

void UIHelicopterInput::OnEnable() {
    // The selector shows the new vehicle before it selects this panel.
    Player* p = player();
    helicopter = p ? p->gameObject()->GetComponentInChildren<Helicopter>(false) : nullptr;
    ShowGauge(helicopter.get() != nullptr);
}

void UIHelicopterInput::ShowGauge(bool show) {
    engine::SceneObject* gauge = fuelGauge.get();
    // This runs every frame, so SetActive is called only when the gauge's own flag has to change.
    if (gauge && gauge->activeSelf() != show) gauge->SetActive(show);
}

void UIHelicopterInput::OnUpdate() {
    PlayerInput* in = playerInput();
    if (!in) return;
    in->input = joystick ? joystick->value() : engine::Vec2{};
    const engine::Input& keys = engine::Input::Of(*scene());
    const float h = keys.GetAxisRaw("Horizontal");
    const float v = keys.GetAxisRaw("Vertical");
    // Either key axis replaces the whole vector, not just its own part: stick {0.4, 0.8} with a
    // horizontal axis of 1 gives {1, 0}.
    if (h != 0 || v != 0) in->input = {h, v};
    Helicopter* heli = helicopter.get();
    // Repeated each frame so that the gauge also disappears if the reference turns null while the
    // panel stays open.
    ShowGauge(heli != nullptr);
    if (!heli) return;
    const float f = heli->fuelPercent();
    if (engine::Image* fill = iFuelFill.get()) {
        fill->SetFillAmount(f);
        if (fuelGradient) fill->color = fuelGradient->Evaluate(f);
    }
}

void UIHelicopterInput::ResetInput() {
    if (joystick) joystick->Release();
}

void UIHelicopterInput::OnInputEnabled(bool enable) {
    if (joystick) joystick->gameObject()->SetActive(enable);
}

}  // namespace game

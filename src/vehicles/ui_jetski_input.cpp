/*
 * Writes throttle and pitch to the shared player input each frame, from a gas button and a
 * joystick, with the keyboard able to replace the throttle.
 */
#include "vehicles/ui_jetski_input.h"

#include "engine/input/input.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIJetskiInput, "UIJetskiInput", engine::priority::kDefault);

void UIJetskiInput::Reflect(engine::Reflector& r) {
    UIPlayerInput::Reflect(r);
    r("bGas", bGas);
    r("joystick", joystick);
}

void UIJetskiInput::OnUpdate() {
    PlayerInput* in = playerInput();
    if (!in) return;
    // The button gives full throttle or none; negative x can come only from the key axis below.
    const float x = bGas && bGas->isPressed() ? 1.f : 0.f;
    const float y = joystick ? joystick->vertical() : 0.f;
    in->input = {x, y};
    const float keys = engine::Input::Of(*scene()).GetAxisRaw("Horizontal");
    // With the stick at 0.3, a key axis of -1 gives {-1, 0.3} even while gas is held.
    if (keys != 0) in->input = {keys, y};
}

void UIJetskiInput::ResetInput() {
    if (joystick) joystick->Release();
    if (bGas) bGas->CancelPress();
}

void UIJetskiInput::OnInputEnabled(bool enable) {
    if (bGas) bGas->gameObject()->SetActive(enable);
    if (joystick) joystick->gameObject()->SetActive(enable);
}

}  // namespace game

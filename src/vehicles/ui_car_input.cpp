/*
 * Turns pedals, joystick and keyboard into one drive and tilt vector each frame and overwrites the
 * shared player input with it. Without a player input the frame is skipped.
 */
#include "vehicles/ui_car_input.h"

#include "engine/input/input.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UICarInput, "UICarInput", engine::priority::kDefault);

void UICarInput::Reflect(engine::Reflector& r) {
    UIPlayerInput::Reflect(r);
    r("bGas", bGas);
    r("bBrake", bBrake);
    r("joystick", joystick);
    r("actionButton", actionButton);
}

void UICarInput::OnUpdate() {
    PlayerInput* in = playerInput();
    if (!in) return;
    float x = 0;
    // Gas wins when both pedals are held.
    if (bGas && bGas->isPressed()) x = 1;
    else if (bBrake && bBrake->isPressed()) x = -1;
    const float y = joystick ? joystick->vertical() : 0.f;
    in->input = {x, y};
    const float keys = engine::Input::Of(*scene()).GetAxisRaw("Horizontal");
    // A held key replaces x alone, so the tilt survives: gas pressed, stick at 0.5 and a key axis
    // of -1 give {-1, 0.5}.
    if (keys != 0) in->input = {keys, y};
    // A panel without this button leaves action1 as it was instead of clearing it.
    if (actionButton) in->action1 = actionButton->isPressed();
}

void UICarInput::ResetInput() {
    if (joystick) joystick->Release();
    // The release runs through OnPointerUp, so listeners of the pedal's onPointerUp are called as
    // well.
    if (bGas) bGas->CancelPress();
    if (bBrake) bBrake->CancelPress();
}

void UICarInput::OnInputEnabled(bool enable) {
    if (bGas) bGas->gameObject()->SetActive(enable);
    if (bBrake) bBrake->gameObject()->SetActive(enable);
    if (joystick) joystick->gameObject()->SetActive(enable);
    if (actionButton) actionButton->gameObject()->SetActive(enable);
}

}  // namespace game

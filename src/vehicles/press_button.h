#pragma once
// A hold-to-press button: pressed from pointer-down to pointer-up (gas, brake, action).
#include "engine/common/event.h"
#include "engine/ui/selectable.h"

namespace game {

class PressButton : public engine::Selectable {
public:
    engine::BoundEvent<> onPointerDown;
    engine::BoundEvent<> onPointerUp;

    bool isPressed() const { return _isPressed; }
    // Releases the button as if the finger had been lifted, also while it is hidden; a button
    // whose interactable flag is off ignores it and stays pressed.
    void CancelPress();

    void Reflect(engine::Reflector& r) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    bool _isPressed = false;
};

}  // namespace game

/*
 * Keeps a held flag between pointer-down and pointer-up and raises an event at each change. Panels
 * poll the flag every frame, while CancelPress forces a release through the same path a lifted
 * finger takes.
 */
#include "vehicles/press_button.h"

#include <cstdint>
#include <limits>

#include "engine/reflection/type_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PressButton, "PressButton", engine::priority::kDefault);

void PressButton::Reflect(engine::Reflector& r) {
    Selectable::Reflect(r);
    r("onPointerDown", onPointerDown);
    r("onPointerUp", onPointerUp);
    r.Op("CancelPress", [this] { CancelPress(); });
}

void PressButton::OnPointerDown(engine::PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Selectable has already handled the pointer here; a button that is not interactable withholds
    // just the flag and the event.
    if (!interactable) return;
    _isPressed = true;
    onPointerDown.Invoke();
}

void PressButton::OnPointerUp(engine::PointerEventData& e) {
    Selectable::OnPointerUp(e);
    if (!interactable) return;
    _isPressed = false;
    onPointerUp.Invoke();
}

void PressButton::CancelPress() {
    // An up from a pointer that never pressed the button releases every press on it.
    engine::PointerEventData e;
    e.pointerId = std::numeric_limits<int64_t>::min();
    OnPointerUp(e);
}

}  // namespace game

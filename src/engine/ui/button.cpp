/*
 * Routes pointer clicks and clicks from code through Click, so both obey the same interactable
 * test.
 */
#include "engine/ui/button.h"

#include "engine/reflection/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button, "Button", priority::kDefault);

void Button::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r("onClick", onClick);
    r.Op("Click", [this] { Click(); });
}

void Button::OnPointerClick(PointerEventData& /*e*/) { Click(); }

void Button::Click() {
    if (!IsInteractable()) return;
    OnAnyClick().Invoke(*this);
    onClick.Invoke();
}

// One event shared by all buttons, built on the first call, so it exists whenever someone
// subscribes.
Event<Button&>& Button::OnAnyClick() {
    static Event<Button&> event;
    return event;
}

}  // namespace engine

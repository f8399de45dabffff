/*
 * Taps and the reflected operation share one setter, which stores the state, enables or disables
 * the graphic and then notifies listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/reflection/type_registry.h"
#include "engine/ui/graphic.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Toggle, "Toggle", priority::kDefault);

void Toggle::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r("isOn", isOn);
    r("graphic", graphic);
    r("onValueChanged", onValueChanged);
    r.Op("SetIsOn", [this](bool on) { SetIsOn(on); });
}

// Writing isOn directly leaves the graphic as it was; enabling brings the two into line.
void Toggle::OnEnable() {
    Selectable::OnEnable();
    RefreshGraphic();
}

void Toggle::OnPointerClick(PointerEventData& /*e*/) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    SetIsOnWithoutNotify(value);
    // Raised last, so listeners find isOn and the graphic already updated.
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    RefreshGraphic();
}

void Toggle::RefreshGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn);
}

}  // namespace engine

/*
 * Tracks which pointers hold a control and shows that, together with the interactable state, as a
 * tint and a sink offset. The pointer handlers edit _pressedBy and then call RefreshLook, which
 * also runs in late update, so a direct write to interactable shows too.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Selectable, "Selectable", priority::kDefault);

void Selectable::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("interactable", interactable);
    r("targetGraphic", targetGraphic);
    r("normalColor", normalColor);
    r("pressedColor", pressedColor);
    r("disabledColor", disabledColor);
    r.Op("SetInteractable", [this](bool on) { SetInteractable(on); });
}

void Selectable::OnCreate() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Selectable::OnEnable() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    RefreshLook();
}

void Selectable::OnDisable() {
    // Holds are forgotten here, so the control does not come back pressed when it is enabled
    // again.
    _pressedBy.clear();
    if (Graphic* g = targetGraphic.get()) g->SetTint(normalColor);
}

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled(); }

void Selectable::SetInteractable(bool value) {
    interactable = value;
    // A pointer still down does not count as a press if the control is made interactable again.
    if (!value) _pressedBy.clear();
    RefreshLook();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    if (std::find(_pressedBy.begin(), _pressedBy.end(), e.pointerId) == _pressedBy.end())
        _pressedBy.push_back(e.pointerId);
    RefreshLook();
}

// With pointers 0 and 1 both down, lifting 0 leaves 1 recorded and the control stays pressed.
void Selectable::OnPointerUp(PointerEventData& e) {
    // An up from no pointer that pressed it is made by code (cancelling a press): it releases all.
    if (std::find(_pressedBy.begin(), _pressedBy.end(), e.pointerId) == _pressedBy.end()) _pressedBy.clear();
    else std::erase(_pressedBy, e.pointerId);
    RefreshLook();
}

void Selectable::RefreshLook() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // The disabled tint wins over a recorded press.
    if (!IsInteractable()) g->SetTint(disabledColor);
    else if (isPointerDown()) g->SetTint(pressedColor);
    else g->SetTint(normalColor);
    // A button with a lip sinks onto it while held, its icon and label with it.
    const bool pressed = IsInteractable() && isPointerDown();
    // The sink reaches the graphics below the target too, so that walk is made only when the
    // pressed state changes.
    if (pressed == _shownPressed) return;
    _shownPressed = pressed;
    const auto* image = dynamic_cast<const Image*>(g);
    // A depth of 10 sinks by 7; a release, or a target that is not an Image, gives 0.
    const float sink = pressed && image ? image->depth * 0.7f : 0;
    for (Graphic* graphic : g->gameObject()->GetComponentsInChildren<Graphic>()) graphic->SetSink(sink);
}

}  // namespace engine

#pragma once
// Base of the controls a pointer presses: the interactable flag and the pressed and disabled looks
// (tints of the target graphic). Pointer-down and pointer-up are virtual so that a control can add
// its own handling; an override runs the base first to keep the look right.
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class Graphic;

class Selectable : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override { RefreshLook(); }

    // Interactable, enabled and on an object shown in the hierarchy.
    bool IsInteractable() const;
    void SetInteractable(bool value);
    // A pointer that went down on this control while it was interactable is still down.
    bool isPointerDown() const { return !_pressedBy.empty(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void RefreshLook();

private:
    std::vector<int64_t> _pressedBy;
    bool _shownPressed = false;
};

}  // namespace engine

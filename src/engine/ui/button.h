#pragma once
// A control that runs onClick when tapped while interactable.
#include "engine/common/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public PointerClickHandler {
public:
    BoundEvent<> onClick;

    void Reflect(Reflector& r) override;
    void OnPointerClick(PointerEventData& e) override;
    // Clicks from code (the scenario runner's taps by path), with the same interactable rule.
    void Click();

    // Raised before the onClick of any button that is clicked: one place for click feedback.
    static Event<Button&>& OnAnyClick();
};

}  // namespace engine

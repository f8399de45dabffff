#pragma once
// An on/off control: a tap flips isOn and raises onValueChanged; `graphic` (a check mark) is drawn
// only while it is on.
#include "engine/common/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;

class Toggle : public Selectable, public PointerClickHandler {
public:
    bool isOn = true;
    Ref<Graphic> graphic;
    BoundEvent<bool> onValueChanged;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnPointerClick(PointerEventData& e) override;

    // Raises onValueChanged only when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

private:
    void RefreshGraphic();
};

}  // namespace engine

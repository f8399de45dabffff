#pragma once
// A touch joystick drawn where the finger goes down: a base ring during the touch and a knob, fed
// by a screen-wide pan gesture; reports each touch update through onMove.
#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/common/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/pan_gesture.h"

namespace game {

class UiJoystick : public ZVBehaviour {
public:
    enum class e_Action { BEGAN = 0, EXECUTING = 1, ENDED = 2 };

    // Knob travel in screen pixels on a screen 2688 pixels tall.
    static inline float MAX_DISTANCE = 200;

    bool isStatic = false;
    engine::Ref<engine::Image> iBg;
    engine::Ref<engine::Image> iPoint;
    // The offset of the finger from the base, 1 at full travel (may exceed 1 with isStatic).
    engine::Event<engine::Vec2, e_Action> onMove;

    engine::PanGesture* pan() const { return _pan.get(); }
    static float GetMaxDistance();
    bool isPan() const { return _isPan; }

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnPanStateChanged(engine::PanGesture& gesture);
    void UpdateUI(e_Action action);

    engine::Ref<engine::PanGesture> _pan;
    engine::ListenerId _panListener = 0;
    bool _isPan = false;
    engine::Vec2 _startPos;
    engine::Vec2 _pos;
};

}  // namespace game

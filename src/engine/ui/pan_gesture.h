#pragma once
// Recognises a pan: fingers that go down on this widget and move. Possible at the first touch;
// Began once the focus point (the centre of the fingers down) has moved movementThreshold
// reference pixels from where it started (at the touch itself with a threshold of 0); Executing
// at each movement after that; Ended when the last finger lifts, or Failed when the pan never
// began; then Idle again. Cancel() ends a pan without Ended. onStateChanged fires at each of these
// steps, Executing included, with the focus point in UI space. A screen-wide pan also takes the
// fingers that go down where no widget handles them, so it covers the screen around the buttons.
#include <cstdint>
#include <vector>

#include "engine/common/event.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

enum class GestureState { Idle = 0, Possible = 1, Began = 2, Executing = 3, Ended = 4, Cancelled = 5, Failed = 6 };
std::span<const EnumName> ReflectEnumNames(GestureState);

class PanGesture : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    float movementThreshold = 0;  // reference pixels
    bool screenWide = false;
    Event<PanGesture&> onStateChanged;

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    GestureState state() const { return _state; }
    Vec2 focusPoint() const { return _focus; }
    // Movement of the focus point at the last step.
    Vec2 deltaPosition() const { return _delta; }
    int touchCount() const { return static_cast<int>(_touches.size()); }
    void Cancel();

    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    struct TouchPoint {
        int64_t id;
        Vec2 position;
    };
    void UpdateFocus();
    // Moves the tracked finger of `e`, if it is one of ours, and refocuses; false when it is not.
    bool MoveTouch(const PointerEventData& e);
    void SetState(GestureState s);
    bool PastThreshold() const;

    std::vector<TouchPoint> _touches;
    GestureState _state = GestureState::Idle;
    Vec2 _focus, _start, _delta;
};

}  // namespace engine

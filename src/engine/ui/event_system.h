#pragma once
// Routes pointer input to widgets. Each pointer (the mouse or one finger) is tracked on its own,
// so several fingers press several widgets at once. A pointer going down picks the topmost
// raycast-target graphic under it; pointer-down goes to the first object, from that graphic's
// object up through its ancestors, with a down handler (or else a click handler); pointer-up goes
// back to that object wherever the pointer is lifted; a click follows when it is lifted over the
// same object without having started a drag. A drag begins once the pointer has moved
// dragThreshold pixels (or at once for handlers that ask) and then also cancels the press of any
// other object, so dragging a list that holds buttons releases and never clicks them.
#include <cstdint>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class UiSystem;

class EventSystem final : public SceneSystem {
public:
    explicit EventSystem(Scene& scene) : _scene(scene) {}
    // The event system of `scene`, created on first use (with the scene's UI system).
    static EventSystem& Of(Scene& scene);
    // The event system of the current scene, or null when it has none.
    static EventSystem* Current();

    float dragThreshold = 10;  // screen pixels

    // Between UI space and the input layer's positions (top-left origin, y down), for code that
    // feeds the input from widget positions (the scenario runner's taps by path).
    static Vec2 UiToInput(Vec2 ui);
    static Vec2 InputToUi(Vec2 input) { return UiToInput(input); }

    // Routes one sample now; `position` is in UI space (bottom-left origin, y up).
    void Dispatch(int64_t pointerId, PointerPhase phase, Vec2 position);
    // Objects that take the pointers going down where no widget handles them (a pan over the
    // whole screen); the one added last that is shown gets them.
    void AddBackgroundTarget(SceneObject* object);
    void RemoveBackgroundTarget(SceneObject* object);

    // Event data for code that acts as if a pointer had done something (cancelling a press).
    PointerEventData NewEventData() const;
    // The routing state of a pointer that is down, or null.
    const PointerEventData* FindPointer(int64_t pointerId) const;
    // True when a pointer went down on a widget and is still down.
    bool IsPointerOverUi(int64_t pointerId) const;
    size_t activePointerCount() const { return _pointers.size(); }

    // Takes this frame's pointer events from the scene's input.
    void BeginFrame() override;
    // After the input (which applies its queue) and the layout.
    int order() const override { return system_order::kPointerEvents; }

private:
    struct PointerState {
        PointerEventData data;
        Ref<SceneObject> pressObject;
        Ref<SceneObject> dragObject;
        bool eligibleForClick = false;
    };
    PointerState* Find(int64_t id);
    void Down(int64_t id, Vec2 position);
    void Move(PointerState& s, Vec2 position);
    void Up(PointerState& s, Vec2 position, bool cancelled);
    SceneObject* HitObject(Vec2 position);

    Scene& _scene;
    std::vector<PointerState> _pointers;
    std::vector<Ref<SceneObject>> _background;
};

}  // namespace engine

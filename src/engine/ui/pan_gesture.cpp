/*
 * Follows the fingers that went down on the widget and drives a small state machine from their
 * average position. Pointer events update the touch list first, then the focus and delta, and only
 * then the state, so listeners read current values. The last finger lifting, or Cancel, returns it
 * to Idle.
 */
#include "engine/ui/pan_gesture.h"

#include "engine/platform/screen.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PanGesture, "PanGesture", priority::kDefault);

std::span<const EnumName> ReflectEnumNames(GestureState) {
    static constexpr EnumName kNames[] = {{"Idle", 0},  {"Possible", 1},  {"Began", 2}, {"Executing", 3},
                                          {"Ended", 4}, {"Cancelled", 5}, {"Failed", 6}};
    return kNames;
}

void PanGesture::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("movementThreshold", movementThreshold);
    r("screenWide", screenWide);
    r.Op("Cancel", [this] { Cancel(); });
}

void PanGesture::OnCreate() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void PanGesture::OnEnable() {
    // The flag is read here only, so changing screenWide on an enabled component takes effect at
    // the next enable.
    if (screenWide) EventSystem::Of(*scene()).AddBackgroundTarget(gameObject());
}

void PanGesture::OnDisable() {
    // Listeners hear Cancelled if a pan was under way.
    Cancel();
    if (auto* es = scene()->GetSystem<EventSystem>()) es->RemoveBackgroundTarget(gameObject());
}

void PanGesture::SetState(GestureState s) {
    // Stored before the event fires, so that state() already gives the new step inside a listener.
    _state = s;
    onStateChanged.Invoke(*this);
}

void PanGesture::UpdateFocus() {
    if (_touches.empty()) return;
    Vec2 sum;
    for (auto& t : _touches) sum += t.position;
    const Vec2 focus = sum / static_cast<float>(_touches.size());
    // The delta is measured from the previous focus: fingers at (100, 100) and (300, 100) centre
    // on (200, 100), and moving one by 10 shifts the focus by 5.
    _delta = focus - _focus;
    _focus = focus;
}

bool PanGesture::PastThreshold() const {
    // Scales reference pixels to the screen: at half the reference height, a threshold of 20 is 10
    // pixels.
    const float pixels = movementThreshold * static_cast<float>(Screen::height()) / Canvas::kReferenceResolution.y;
    return (_focus - _start).Length() >= pixels;
}

void PanGesture::OnPointerDown(PointerEventData& e) {
    _touches.push_back({e.pointerId, e.position});
    if (_state != GestureState::Idle) {
        // Another finger joins: the focus moves to the centre of them without counting as movement.
        UpdateFocus();
        _delta = {};
        return;
    }
    _focus = _start = e.position;
    _delta = {};
    SetState(GestureState::Possible);
    // With no threshold, one press raises both Possible and Began.
    if (movementThreshold <= 0) SetState(GestureState::Began);
}

bool PanGesture::MoveTouch(const PointerEventData& e) {
    bool mine = false;
    for (auto& t : _touches)
        if (t.id == e.pointerId) {
            t.position = e.position;
            mine = true;
        }
    if (mine) UpdateFocus();
    return mine;
}

void PanGesture::OnDrag(PointerEventData& e) {
    if (!MoveTouch(e)) return;
    if (_state == GestureState::Possible) {
        // The drag that crosses the threshold raises Began alone; Executing starts with the next
        // one.
        if (PastThreshold()) SetState(GestureState::Began);
    } else if (_state == GestureState::Began || _state == GestureState::Executing) {
        SetState(GestureState::Executing);
    }
}

void PanGesture::OnPointerUp(PointerEventData& e) {
    // Takes in the lift position before the finger is removed, so Ended reports the final focus.
    // Fingers not in the list, such as those dropped by Cancel, stop here.
    if (!MoveTouch(e)) return;
    std::erase_if(_touches, [&](const TouchPoint& t) { return t.id == e.pointerId; });
    // The pan goes on while another finger is down.
    if (!_touches.empty()) return;
    if (_state == GestureState::Began || _state == GestureState::Executing) SetState(GestureState::Ended);
    else if (_state == GestureState::Possible) SetState(GestureState::Failed);
    // Set directly, without an event: Ended or Failed is the last step listeners hear.
    _state = GestureState::Idle;
}

void PanGesture::Cancel() {
    // Emptied even when idle, and before the event, so a Cancelled listener sees a touchCount of 0
    // and later drags of these fingers are ignored.
    _touches.clear();
    if (_state == GestureState::Idle) return;
    SetState(GestureState::Cancelled);
    _state = GestureState::Idle;
}

}  // namespace engine

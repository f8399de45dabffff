/*
 * Turns a screen-wide pan into a floating joystick. Each gesture state updates the start and
 * current points, and UpdateUI then places ring and knob and reports the offset through onMove.
 * Both points are in screen pixels; the reported value is divided by the knob travel for the
 * current screen height, so it does not depend on resolution.
 */
#include "vehicles/ui_joystick.h"

#include <cmath>

#include "engine/platform/screen.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UiJoystick, "UiJoystick", engine::priority::kDefault);

namespace {
constexpr float kReferenceHeight = 2688;

float Length(engine::Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

void UiJoystick::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("isStatic", isStatic);
    r("iBg", iBg);
    r("iPoint", iPoint);
}

float UiJoystick::GetMaxDistance() {
    // On a screen 1344 pixels tall the default travel is 200 * 1344 / 2688 = 100 pixels.
    return MAX_DISTANCE * static_cast<float>(engine::Screen::height()) / kReferenceHeight;
}

void UiJoystick::OnCreate() {
    ZVBehaviour::OnCreate();
    if (engine::Image* bg = iBg.get()) bg->gameObject()->SetActive(false);
    engine::PanGesture* gesture = gameObject()->GetComponent<engine::PanGesture>();
    if (!gesture) gesture = gameObject()->AddComponent<engine::PanGesture>();
    // With no threshold, the pan needs no finger movement before it begins.
    gesture->movementThreshold = 0;
    if (!gesture->screenWide) {
        // The gesture may already be enabled: register it by hand (registration is deduplicated).
        gesture->screenWide = true;
        if (gesture->enabled() && gameObject()->activeInHierarchy())
            engine::EventSystem::Of(*scene()).AddBackgroundTarget(gameObject());
    }
    _pan = gesture;
    // The id is kept because the listener captures this and OnDestroy has to remove it from the
    // gesture.
    _panListener = gesture->onStateChanged.AddListener([this](engine::PanGesture& g) { OnPanStateChanged(g); });
}

void UiJoystick::OnDestroy() {
    if (engine::PanGesture* gesture = _pan.get()) gesture->onStateChanged.RemoveListener(_panListener);
    ZVBehaviour::OnDestroy();
}

void UiJoystick::OnPanStateChanged(engine::PanGesture& gesture) {
    if (!gameObject()->activeInHierarchy()) return;
    switch (gesture.state()) {
        case engine::GestureState::Began:
            _isPan = true;
            // Both points start together, so the BEGAN report is a zero offset.
            _startPos = _pos = gesture.focusPoint();
            UpdateUI(e_Action::BEGAN);
            break;
        case engine::GestureState::Executing:
            _pos = gesture.focusPoint();
            UpdateUI(e_Action::EXECUTING);
            break;
        case engine::GestureState::Ended:
            // An end without a recorded beginning is dropped, so listeners get ENDED only after a
            // BEGAN.
            if (!_isPan) break;
            // Cleared before UpdateUI, which hides the ring according to this flag. The finger
            // position is not refreshed, so ENDED repeats the last offset rather than zero.
            _isPan = false;
            UpdateUI(e_Action::ENDED);
            break;
        default: break;
    }
}

void UiJoystick::UpdateUI(e_Action action) {
    const float m = GetMaxDistance();
    if (engine::Image* bg = iBg.get()) bg->gameObject()->SetActive(_isPan);
    const engine::Vec2 d = _pos - _startPos;
    const float dist = Length(d);
    if (!isStatic && dist > m) {
        // The base follows the finger, staying m away on the same line.
        const float k = m / dist;
        // With m = 100, a base at {0, 0} and the finger at {300, 0}, k is 1/3 and the base moves
        // to {200, 0}.
        _startPos = _pos - engine::Vec2{d.x * k, d.y * k};
    }
    if (engine::Image* bg = iBg.get()) bg->gameObject()->transform().SetPosition({_startPos.x, _startPos.y, 0});
    engine::Vec2 offset = _pos - _startPos;
    const float len = Length(offset);
    // Matters for a static base, which does not follow: the knob stops at the ring's edge although
    // the finger is farther out.
    if (len > m && len > 0) offset = engine::Vec2{offset.x * m / len, offset.y * m / len};
    if (engine::Image* knob = iPoint.get())
        knob->gameObject()->transform().SetPosition({_startPos.x + offset.x, _startPos.y + offset.y, 0});
    // The inverse of GetMaxDistance: 0.01 at 1344 pixels, so 100 pixels report 1. The unclamped
    // offset is used below, so 150 pixels from a static base report 1.5.
    const float scale = kReferenceHeight / (static_cast<float>(engine::Screen::height()) * MAX_DISTANCE);
    const engine::Vec2 value = _pos - _startPos;
    onMove.Invoke({value.x * scale, value.y * scale}, action);
}

}  // namespace game

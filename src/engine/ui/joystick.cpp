/*
 * Turns a finger's position, or the gamepad and keys while no finger is down, into a value of
 * length 1 at most. Both routes end in SetValue, which applies the axes and dead zone and moves
 * the knob. The first finger down owns the stick until it lifts or Release runs; other pointers
 * are ignored meanwhile.
 */
#include "engine/ui/joystick.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Joystick, "Joystick", priority::kDefault);

std::span<const EnumName> ReflectEnumNames(JoystickAxes) {
    static constexpr EnumName kNames[] = {{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}};
    return kNames;
}

void Joystick::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("handle", handle);
    r("handleRange", handleRange);
    r("deadZone", deadZone);
    r("axes", axes);
    r("useGamepad", useGamepad);
    r("useKeys", useKeys);
    r.Op("Release", [this] { Release(); });
}

void Joystick::OnCreate() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Joystick::SetValue(Vec2 v) {
    // The unused axis goes before the length is measured, so on a horizontal stick (0.6, 0.8)
    // counts as 0.6 long.
    if (axes == JoystickAxes::Horizontal) v.y = 0;
    if (axes == JoystickAxes::Vertical) v.x = 0;
    const float length = v.Length();
    if (length > 1) v = v / length;
    // The dead zone cuts without rescaling: at 0.2, a deflection of 0.19 reads 0 and one of 0.21
    // stays 0.21.
    if (length < deadZone) v = {};
    _value = v;
    if (RectTransform* h = handle.get()) {
        const auto* rt = GetComponent<RectTransform>();
        const float radius = rt ? std::min(rt->rect().width, rt->rect().height) * 0.5f : 0;
        // The knob follows the final value, so it rests at the centre inside the dead zone. With
        // radius 100 and handleRange 0.5, full right puts it at (50, 0).
        h->anchoredPosition = _value * (radius * handleRange);
    }
}

void Joystick::Track(Vec2 screen) {
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const float radius = std::min(rt->rect().width, rt->rect().height) * 0.5f;
    // A rectangle without area would divide by zero; the last value stays.
    if (radius <= 0) return;
    SetValue((rt->ScreenToLocal(screen) - rt->rect().center()) / radius);
}

void Joystick::Release() {
    // A finger still down after this no longer steers: its drags are dropped until a new press.
    _touched = false;
    SetValue({});
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (_touched) return;  // a second finger on the stick is ignored
    _touched = true;
    _pointer = e.pointerId;
    Track(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (_touched && e.pointerId == _pointer) Track(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (_touched && e.pointerId == _pointer) Release();
}

void Joystick::OnUpdate() {
    if (_touched) return;
    const Input* input = scene()->GetSystem<Input>();
    if (!input) return;
    Vec2 v;
    if (useGamepad && input->gamepadConnected()) v = input->gamepadStick();
    if (useKeys) {
        const bool up = input->GetKey(Key::UpArrow) || input->GetKey(Key::W);
        const bool down = input->GetKey(Key::DownArrow) || input->GetKey(Key::S);
        // Opposite keys cancel out and leave the gamepad's y; a single direction replaces it,
        // while x stays the gamepad's.
        if (up != down) v.y = up ? 1.0f : -1.0f;
    }
    SetValue(v);
}

}  // namespace engine

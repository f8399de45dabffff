#pragma once
// An on-screen stick: horizontal and vertical values in [-1, 1] from a finger dragged away from
// the centre of its rectangle (a full deflection at the rectangle's inner radius), with the knob
// `handle` following. With no finger on it, the gamepad's left stick and the vertical keys (up and
// down arrows, W and S) drive it, for desktop play. Release() acts as if the finger were lifted.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

class RectTransform;

enum class JoystickAxes { Both = 0, Horizontal = 1, Vertical = 2 };
std::span<const EnumName> ReflectEnumNames(JoystickAxes);

class Joystick : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    Ref<RectTransform> handle;  // the knob, a child anchored at the centre
    float handleRange = 1;  // knob travel as a fraction of the radius
    float deadZone = 0;  // deflections shorter than this (fraction of the radius) read 0
    JoystickAxes axes = JoystickAxes::Both;
    bool useGamepad = true;
    bool useKeys = true;

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnUpdate() override;
    void OnDisable() override { Release(); }

    float horizontal() const { return _value.x; }
    float vertical() const { return _value.y; }
    Vec2 value() const { return _value; }
    bool touched() const { return _touched; }
    // Recentres the knob and zeroes the values, as if the finger had been lifted.
    void Release();

    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

private:
    void Track(Vec2 screen);
    void SetValue(Vec2 v);

    Vec2 _value;
    int64_t _pointer = 0;
    bool _touched = false;
};

}  // namespace engine

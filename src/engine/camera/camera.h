#pragma once
// The scene camera: an orthographic view along +z from its object's position, `orthographicSize`
// metres from the centre of the screen to its top edge. Screen points are in pixels of
// engine::Screen (origin top-left, y down, as pointer events); their z is the distance in front
// of the camera.
#include "engine/common/math.h"
#include "engine/scene/component.h"

namespace engine {

class Camera final : public Component {
public:
    float orthographicSize = 5;  // half the view's height, metres
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;  // cameras draw from low to high depth
    float nearClip = 0.3f;
    float farClip = 1000;

    // Of the current scene's enabled cameras, the one tagged "MainCamera", else the first one
    // enabled; null when there is none.
    static Camera* main();

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    float pixelsPerUnit() const;
    float aspect() const;  // width over height
    float halfWidth() const { return orthographicSize * aspect(); }

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine

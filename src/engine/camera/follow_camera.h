#pragma once
// Drives the Camera on its object after every LateUpdate: keeps the aim target (LookAt, else
// Follow) at `screenPosition` on screen, a little ahead of it in its direction of motion, with
// damped motion and an optional dead zone. Follow also sets the camera's depth (its z plus
// offset.z). Suited to a portrait side view: by default the target sits below the centre, with
// more room above it and look-ahead only along x.
#include "engine/common/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class FollowCamera final : public Component {
public:
    Ref<SceneObject> follow;
    Ref<SceneObject> lookAt;
    Vec3 offset{0, 0, -10};  // x, y: shift of the aim point in metres; z: distance from Follow
    Vec2 screenPosition{0.5f, 0.62f};  // where the aim target appears, in fractions of the screen from top-left
    Vec2 damping{0.2f, 0.35f};  // seconds to close about 63 % of the gap, per axis; 0 snaps
    Vec2 deadZone{0, 0};  // half-size in metres of the box the target moves in freely
    float lookAheadTime = 0.35f;  // seconds of the target's motion to look ahead
    float maxLookAhead = 3;  // metres
    float lookAheadSmoothing = 0.5f;  // seconds
    bool lookAheadVertical = false;
    float snapDistance = 25;  // a target moving further than this in one frame is jumped to, not chased

    // The next update places the camera on its target at once.
    void Snap() { _snapNext = true; }
    // Where the camera would sit this frame with no damping (x, y only).
    Vec2 desiredPosition() const { return _desired; }
    Vec2 lookAhead() const { return _lookAhead; }

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    Vec2 DesiredFor(Vec3 aim) const;

    bool _snapNext = true;
    bool _hasLast = false;
    Vec3 _lastAim;
    Handle _lastHandle;
    Vec2 _lookAhead;
    Vec2 _desired;
};

}  // namespace engine

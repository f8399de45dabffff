#include "engine/camera/follow_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/platform/screen.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// Share of a gap closed in `dt` by exponential smoothing with time constant `tau`; the same
// motion whatever the frame rate.
float Smoothing(float dt, float tau) { return tau <= 0 ? 1.0f : 1.0f - std::exp(-dt / tau); }

float ApplyDeadZone(float gap, float half) {
    if (half <= 0) return gap;
    if (gap > half) return gap - half;
    if (gap < -half) return gap + half;
    return 0;
}

}  // namespace

ENGINE_REGISTER_COMPONENT(FollowCamera, "FollowCamera", engine::priority::kDefault);

void FollowCamera::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("follow", follow);
    r("lookAt", lookAt);
    r("offset", offset);
    r("screenPosition", screenPosition);
    r("damping", damping);
    r("deadZone", deadZone);
    r("lookAheadTime", lookAheadTime);
    r("maxLookAhead", maxLookAhead);
    r("lookAheadSmoothing", lookAheadSmoothing);
    r("lookAheadVertical", lookAheadVertical);
    r("snapDistance", snapDistance);
}

void FollowCamera::OnEnable() {
    _snapNext = true;
    _hasLast = false;
    _lookAhead = {};
}

Vec2 FollowCamera::DesiredFor(Vec3 aim) const {
    const Camera* cam = GetComponent<Camera>();
    float halfHeight = cam ? cam->orthographicSize : 5.0f;
    float halfWidth = cam
        ? cam->halfWidth()
        : halfHeight * static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
    // Where the aim point sits relative to the view's centre, in metres (screen y grows downwards).
    Vec2 framing{(screenPosition.x - 0.5f) * 2 * halfWidth, -(screenPosition.y - 0.5f) * 2 * halfHeight};
    return aim.xy() + offset.xy() + _lookAhead - framing;
}

void FollowCamera::OnLateUpdate() {
    SceneObject* aim = lookAt ? lookAt.get() : follow.get();
    if (!aim) return;
    float dt = scene() ? scene()->time.deltaTime : 0.0f;
    Vec3 aimPos = aim->transform().position();

    bool snap = _snapNext;
    Vec2 velocity{};
    if (_hasLast) {
        Vec2 moved = (aimPos - _lastAim).xy();
        if (moved.Length() > snapDistance) snap = true;  // a respawn or a new target far away
        // A switch to another target is no motion: it must not throw the look-ahead.
        else if (dt > 0 && aim->handle() == _lastHandle) velocity = moved / dt;
    }
    _lastAim = aimPos;
    _lastHandle = aim->handle();
    _hasLast = true;

    Vec2 wanted = velocity * lookAheadTime;
    if (!lookAheadVertical) wanted.y = 0;
    if (float len = wanted.Length(); len > maxLookAhead && len > 0) wanted = wanted * (maxLookAhead / len);
    if (snap) _lookAhead = {};
    else _lookAhead += (wanted - _lookAhead) * Smoothing(dt, lookAheadSmoothing);

    _desired = DesiredFor(aimPos);
    Vec3 pos = transform().position();
    float z = follow ? follow->transform().position().z + offset.z : pos.z;
    if (snap) {
        pos = {_desired.x, _desired.y, z};
    } else {
        pos.x += ApplyDeadZone(_desired.x - pos.x, deadZone.x) * Smoothing(dt, damping.x);
        pos.y += ApplyDeadZone(_desired.y - pos.y, deadZone.y) * Smoothing(dt, damping.y);
        pos.z = z;
    }
    _snapNext = false;
    transform().SetPosition(pos);
}

}  // namespace engine

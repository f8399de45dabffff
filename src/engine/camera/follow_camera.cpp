#include "engine/camera/follow_camera.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/camera/camera.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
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

bool IsWithin(const SceneObject* object, const SceneObject& root) {
    for (; object; object = object->parent())
        if (object == &root) return true;
    return false;
}

constexpr float kNoGround = std::numeric_limits<float>::quiet_NaN();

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
    r("lookAheadShare", lookAheadShare);
    r("zoomSizes", zoomSizes);
    r("zoomPerSpeed", zoomPerSpeed);
    r("zoomSmoothing", zoomSmoothing);
    r("groundMargin", groundMargin);
    r("groundLayers", groundLayers);
    r("groundProbe", groundProbe);
    r("highestOnScreen", highestOnScreen);
    r("lowestOnScreen", lowestOnScreen);
    r("floorY", floorY);
    r("clearance", clearance);
}

void FollowCamera::Shake(float amplitude, float seconds) {
    if (!(amplitude > 0) || !(seconds > 0)) return;
    _shakeAmplitude = amplitude;
    _shakeLength = _shakeLeft = seconds;
}

Vec2 FollowCamera::ShakeOffset(float t) const {
    if (_shakeLength <= 0 || t < 0 || t >= _shakeLength) return {};
    float fade = 1 - t / _shakeLength;
    fade *= fade;
    // Two frequencies apart, so the jolt has no visible rhythm.
    return Vec2{std::sin(2 * kPi * 19 * t), 0.7f * std::sin(2 * kPi * 13 * t + 1.3f)} * (_shakeAmplitude * fade);
}

void FollowCamera::SetKeepClear(std::span<const Rect> areas) {
    _keepClearCount = static_cast<int>(std::min(areas.size(), _keepClear.size()));
    for (int i = 0; i < _keepClearCount; ++i) _keepClear[static_cast<size_t>(i)] = areas[static_cast<size_t>(i)];
}

float FollowCamera::HighestCentreClearOf(Vec3 aim, float centreX, float size, float aspect, float screenHeight) const {
    float highest = std::numeric_limits<float>::infinity();
    if (size <= 0 || screenHeight <= 0) return highest;
    const float ppu = screenHeight / (2 * size);
    const float screenWidth = screenHeight * aspect;
    const float x = screenWidth / 2 + (aim.x - centreX) * ppu;
    const float margin = std::max(0.0f, clearance) * ppu;
    for (int i = 0; i < _keepClearCount; ++i) {
        const Rect& r = _keepClear[static_cast<size_t>(i)];
        if (r.width <= 0 || r.height <= 0) continue;
        if (x + margin < r.x || x - margin > r.x + r.width) continue;
        // The target's lowest point on screen (y down) must stay above the area's top edge:
        // H/2 - (aim.y - centre.y) * ppu + margin <= r.y.
        highest = std::min(highest, aim.y - (screenHeight / 2 + margin - r.y) / ppu);
    }
    return highest;
}

void FollowCamera::OnEnable() {
    _snapNext = true;
    _hasLast = false;
    _lookAhead = {};
    _speed = 0;
    _shakeLeft = 0;
    _shakeApplied = {};
}

float FollowCamera::WantedSize(float speed, float heightAboveGround, float roomBelow) const {
    float rest = zoomSizes.x;
    float widest = std::max(rest, zoomSizes.y);
    float wanted = rest + zoomPerSpeed * std::max(0.0f, speed);
    // The share of the view's height below the target must reach the ground and a margin of it.
    float below = 2 * (1 - std::clamp(screenPosition.y, 0.0f, 0.95f));
    if (groundMargin > 0) wanted = std::max(wanted, (std::max(0.0f, heightAboveGround) + groundMargin) / below);
    // A floor close under the target: a wider view would only push the target down the screen.
    if (roomBelow > 0 && std::isfinite(roomBelow))
        wanted = std::min(wanted, roomBelow / (2 * (1 - std::clamp(lowestOnScreen, 0.5f, 0.95f))));
    return std::clamp(wanted, rest, widest);
}

Vec2 FollowCamera::CentreFor(Vec3 aim, Vec2 lookAhead, float size, float aspect, float groundY) const {
    Vec2 framing{(screenPosition.x - 0.5f) * 2 * size * aspect, -(screenPosition.y - 0.5f) * 2 * size};
    Vec2 centre = aim.xy() + offset.xy() + lookAhead - framing;
    if (groundMargin > 0 && !std::isnan(groundY)) {
        // Ground out of view below: lower the view until it shows, the target rising on screen
        // no higher than highestOnScreen.
        float showsGround = groundY - groundMargin + size;
        if (centre.y > showsGround) {
            float targetHighest = aim.y - (0.5f - std::clamp(highestOnScreen, 0.0f, 0.5f)) * 2 * size;
            centre.y = std::max(showsGround, std::min(centre.y, targetHighest));
        }
    }
    if (std::isfinite(floorY)) {
        // Nothing below the floor (where the ground ends), as long as the target stays no lower on
        // screen than lowestOnScreen (not behind the pedals, not lost while falling).
        float targetLowest = aim.y + (2 * std::clamp(lowestOnScreen, 0.5f, 0.95f) - 1) * size;
        centre.y = std::max(centre.y, std::min(floorY + size, targetLowest));
    }
    return centre;
}

float FollowCamera::GroundBelow(const SceneObject& aim) const {
    if (groundMargin <= 0 || groundProbe <= 0 || !scene()) return kNoGround;
    Vec2 from = aim.transform().position().xy();
    const uint64_t world = PhysicsWorld::Of(*scene()).contentVersion();
    const uint64_t structure = SceneObject::structureVersion();
    const uint32_t matrix = Physics2D::matrixVersion();
    GroundProbe& last = _lastProbe;
    if (last.aim == &aim && last.from == from && last.probe == groundProbe && last.layers == groundLayers &&
        last.world == world && last.structure == structure && last.matrix == matrix)
        return last.groundY;
    last = {&aim, from, groundProbe, groundLayers, world, structure, matrix, kNoGround};
    float left = groundProbe;
    // The target's own colliders (wheels, a chassis part) are not ground: cast again below them.
    for (int tries = 0; tries < 4 && left > 0; ++tries) {
        RaycastHit2D hit = Physics2D::Raycast(*scene(), from, {0, -1}, left, groundLayers);
        if (!hit) return kNoGround;
        if (!IsWithin(hit.collider->gameObject(), aim)) return last.groundY = hit.point.y;
        float step = hit.distance + 0.05f;
        from.y -= step;
        left -= step;
    }
    return kNoGround;
}

Camera* FollowCamera::View() const {
    if (Camera* cam = _view.get(); cam && !cam->destroyed() && cam->gameObject() == gameObject()) return cam;
    _view = GetComponent<Camera>();
    return _view.get();
}

Vec2 FollowCamera::DesiredFor(Vec3 aim) const {
    const Camera* cam = View();
    float size = cam ? cam->orthographicSize : 5.0f;
    float aspect =
        cam ? cam->aspect() : static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
    return CentreFor(aim, _lookAhead, size, aspect, _groundY);
}

void FollowCamera::FieldsNow(std::array<unsigned char, kFieldsBytes>& out) const {
    unsigned char* at = out.data();
    auto put = [&](const auto& v) {
        std::memcpy(at, &v, sizeof v);
        at += sizeof v;
    };
    const float vertical = lookAheadVertical ? 1.0f : 0.0f;
    put(offset), put(screenPosition), put(damping), put(deadZone), put(lookAheadTime), put(maxLookAhead);
    put(lookAheadSmoothing), put(vertical), put(snapDistance), put(lookAheadShare), put(zoomSizes);
    put(zoomPerSpeed), put(zoomSmoothing), put(groundMargin), put(groundLayers), put(groundProbe);
    put(highestOnScreen), put(lowestOnScreen), put(floorY), put(clearance);
    assert(at == out.data() + out.size());
}

FollowCamera::Inputs FollowCamera::InputsNow(const SceneObject& aim, float dt) const {
    Inputs in;
    in.aim = aim.handle();
    const SceneObject* f = follow.get();
    if (f) in.follow = f->handle();
    if (_still && Transform::changeCount() == _stillMoves) {
        // No transform anywhere moved since the still update: every place is what it read.
        in.aimPos = _stillInputs.aimPos;
        in.followPos = _stillInputs.followPos;
        in.own = _stillInputs.own;
    } else {
        in.aimPos = aim.transform().position();
        if (f) in.followPos = f->transform().position();
        in.own = transform().position();
    }
    in.dt = dt;
    if (const Camera* cam = View()) {
        in.size = cam->orthographicSize;
        in.aspect = cam->aspect();
    }
    in.screenWidth = Screen::width();
    in.screenHeight = Screen::height();
    if (scene()) in.world = PhysicsWorld::Of(*scene()).contentVersion();
    in.structure = SceneObject::structureVersion();
    in.matrix = Physics2D::matrixVersion();
    in.keepClear = _keepClear;
    in.keepClearCount = _keepClearCount;
    return in;
}

void FollowCamera::OnLateUpdate() {
    SceneObject* aim = lookAt ? lookAt.get() : follow.get();
    if (!aim) return;
    float dt = scene() ? scene()->time.deltaTime : 0.0f;
    // A camera that stood still last frame, with the same target where it was and nothing else
    // it reads changed, stands still again: left out (a car at rest, the home screen).
    Inputs inputs;
    std::array<unsigned char, kFieldsBytes> fields;
    const bool mayStand = !_snapNext && _shakeLeft <= 0 && _shakeApplied == Vec2{};
    if (mayStand) {
        inputs = InputsNow(*aim, dt);
        FieldsNow(fields);
        if (_still && inputs == _stillInputs && fields == _stillFields) return;
    }
    _still = false;
    const float sizeBefore = View() ? View()->orthographicSize : 0.0f;
    const Vec2 lookAheadBefore = _lookAhead;
    const float speedBefore = _speed;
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

    Camera* cam = View();
    Vec2 wanted = velocity * lookAheadTime;
    if (!lookAheadVertical) wanted.y = 0;
    float cap = maxLookAhead;
    if (lookAheadShare > 0 && cam) cap = std::min(cap, lookAheadShare * cam->halfWidth());
    if (float len = wanted.Length(); len > cap && len > 0) wanted = wanted * (cap / len);
    if (snap) {
        _lookAhead = {};
        _speed = velocity.Length();
    } else {
        float share = Smoothing(dt, lookAheadSmoothing);
        _lookAhead += (wanted - _lookAhead) * share;
        _speed += (velocity.Length() - _speed) * share;
    }

    _groundY = GroundBelow(*aim);
    _height = std::isnan(_groundY) ? 0.0f : aimPos.y - _groundY;
    if (cam && zoomSizes.x > 0) {
        float size = WantedSize(_speed, _height, aimPos.y - floorY);
        if (!snap) size = cam->orthographicSize + (size - cam->orthographicSize) * Smoothing(dt, zoomSmoothing);
        cam->orthographicSize = size;
    }

    _desired = DesiredFor(aimPos);
    Vec3 pos = transform().position();
    // The framing goes on from where the camera would be unshaken.
    pos.x -= _shakeApplied.x;
    pos.y -= _shakeApplied.y;
    _shakeApplied = {};
    float z = follow ? follow->transform().position().z + offset.z : pos.z;
    if (snap) {
        pos = {_desired.x, _desired.y, z};
    } else {
        pos.x += ApplyDeadZone(_desired.x - pos.x, deadZone.x) * Smoothing(dt, damping.x);
        pos.y += ApplyDeadZone(_desired.y - pos.y, deadZone.y) * Smoothing(dt, damping.y);
        pos.z = z;
    }
    if (cam && _keepClearCount > 0) {
        const float size = cam->orthographicSize;
        pos.y = std::min(
            pos.y, HighestCentreClearOf(aimPos, pos.x, size, cam->aspect(), static_cast<float>(Screen::height())));
    }
    if (_shakeLeft > 0) {
        _shakeLeft = std::max(0.0f, _shakeLeft - dt);
        _shakeApplied = ShakeOffset(_shakeLength - _shakeLeft);
        pos.x += _shakeApplied.x;
        pos.y += _shakeApplied.y;
    }
    _snapNext = false;
    transform().SetPosition(pos);
    // Nothing changed by this update from what it read: the next with the same inputs is left out.
    if (mayStand && !snap && _shakeLeft <= 0 && transform().position() == inputs.own &&
        (!cam || cam->orthographicSize == sizeBefore) && _lookAhead == lookAheadBefore && _speed == speedBefore) {
        _still = true;
        _stillInputs = inputs;
        _stillFields = fields;
        _stillMoves = Transform::changeCount();
    }
}

}  // namespace engine

#pragma once
// Drives the Camera on its object after every LateUpdate: keeps the aim target (LookAt, else
// Follow) at `screenPosition` on screen, a little ahead of it in its direction of motion, with
// damped motion and an optional dead zone. Follow also sets the camera's depth (its z plus
// offset.z). Suited to a portrait side view: by default the target sits below the centre, with
// more room above it and look-ahead only along x.
//
// Zoom (on when zoomSizes.x > 0): the camera's orthographicSize widens from zoomSizes.x with the
// target's speed, and as far as needed to keep `groundMargin` metres of the ground below the
// target in view while it is high above it (found by a ray cast down on `groundLayers` that skips
// the target's own colliders), never past zoomSizes.y, smoothed over `zoomSmoothing` seconds.
// Once at the widest, a target still too high for the ground rises on screen, up to
// `highestOnScreen`. The view's bottom edge never goes below `floorY` (the lowest ground of the
// world) unless that would push the target lower on screen than `lowestOnScreen`; where the floor
// is near, the zoom widens no further than keeps the target there (never below the rest size).
//
// Keep-clear areas (the thumb controls of the HUD): a target whose box, `clearance` metres round
// its aim point, would overlap one on screen is raised above it, at once and after the damping,
// so the controls never cover the vehicle at any screen shape.
#include <array>
#include <limits>
#include <span>

#include "engine/common/math.h"
#include "engine/physics/physics_2d.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect.h"

namespace engine {

class Camera;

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
    float lookAheadShare = 0;  // when > 0, look-ahead is also capped to this share of the view's half-width

    Vec2 zoomSizes{0, 0};  // orthographicSize at rest and at the widest; x <= 0: no zoom
    float zoomPerSpeed = 0.15f;  // metres of half-height added per m/s of the target's speed
    float zoomSmoothing = 0.6f;  // seconds
    float groundMargin = 2;  // metres of ground kept in view below a target above it; 0: off
    int groundLayers = Physics2D::kDefaultRaycastLayers;  // what counts as ground for that
    float groundProbe = 40;  // metres the ground is looked for below the target
    float highestOnScreen = 0.25f;  // highest the target may be moved on screen, fraction from the top
    float lowestOnScreen = 0.65f;  // lowest the floor rule may push the target on screen
    float floorY = -std::numeric_limits<float>::infinity();
    float clearance = 1.2f;  // metres round the aim point kept off the keep-clear areas

    static constexpr int kMaxKeepClear = 6;
    // The keep-clear areas, in screen pixels from the top-left (as WorldToScreenPoint); the first
    // kMaxKeepClear are kept. Empty: none.
    void SetKeepClear(std::span<const Rect> areas);
    std::span<const Rect> keepClear() const { return {_keepClear.data(), static_cast<size_t>(_keepClearCount)}; }
    // The highest y of the view's centre that keeps a target at `aim` off the keep-clear areas, at
    // the orthographicSize `size`, the width over height `aspect`, for a view centred at x =
    // `centreX` on a screen `screenHeight` pixels high; +infinity when none is in the way.
    float HighestCentreClearOf(Vec3 aim, float centreX, float size, float aspect, float screenHeight) const;

    // The orthographicSize the zoom aims for (before smoothing) at a speed and a height of the
    // target above the ground, with `roomBelow` metres between the target and floorY.
    float WantedSize(float speed, float heightAboveGround,
                     float roomBelow = std::numeric_limits<float>::infinity()) const;
    // Where the view's centre goes for a target at `aim` with the look-ahead `lookAhead`, at the
    // orthographicSize `size` and width over height `aspect`, with the ground at `groundY`
    // (NaN: none found).
    Vec2 CentreFor(Vec3 aim, Vec2 lookAhead, float size, float aspect, float groundY) const;

    // The next update places the camera on its target at once.
    void Snap() { _snapNext = true; }
    // Shakes the view by up to `amplitude` metres, dying out over `seconds`: a jolt on screen that
    // moves nothing in the world. The shake rides on top of the framing, which goes on unshaken.
    void Shake(float amplitude, float seconds);
    bool isShaking() const { return _shakeLeft > 0; }
    // How far the shake moves the view `t` seconds into it (deterministic, no random draws).
    Vec2 ShakeOffset(float t) const;
    // Where the camera would sit this frame with no damping (x, y only).
    Vec2 desiredPosition() const { return _desired; }
    Vec2 lookAhead() const { return _lookAhead; }
    float speed() const { return _speed; }
    // Height of the target above the ground last found under it (0 when none was found).
    float heightAboveGround() const { return _height; }

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    Vec2 DesiredFor(Vec3 aim) const;
    float GroundBelow(const SceneObject& aim) const;  // y of the ground, NaN when none
    // The camera on this object, looked up again only once the one found is gone.
    Camera* View() const;
    // Everything a frame's framing reads besides the component's own state. When the last
    // update changed nothing (the camera stood, its zoom, look-ahead and speed kept their values)
    // and this is what it read, the next one would change nothing either and is left out.
    struct Inputs {
        Handle aim, follow;
        Vec3 aimPos, followPos, own;
        float dt = 0, size = 0, aspect = 0;
        int screenWidth = 0, screenHeight = 0;
        uint64_t world = 0, structure = 0;
        uint32_t matrix = 0;
        std::array<Rect, kMaxKeepClear> keepClear{};
        int keepClearCount = 0;
        bool operator==(const Inputs&) const = default;
    };
    Inputs InputsNow(const SceneObject& aim, float dt) const;
    // The authored fields (offset through clearance) as bytes, to tell an edit of any of them.
    static constexpr size_t kFieldsBytes = 26 * sizeof(float);
    void FieldsNow(std::array<unsigned char, kFieldsBytes>& out) const;

    bool _snapNext = true;
    bool _hasLast = false;
    Vec3 _lastAim;
    Handle _lastHandle;
    Vec2 _lookAhead;
    Vec2 _desired;
    float _speed = 0;
    float _height = 0;
    float _groundY = std::numeric_limits<float>::quiet_NaN();
    // The last ground probe: asked again from the same place of an unchanged world, the answer
    // stands (a car at rest asks the same every frame).
    struct GroundProbe {
        const SceneObject* aim = nullptr;
        Vec2 from{};
        float probe = 0;
        int layers = 0;
        uint64_t world = ~0ull, structure = ~0ull;
        uint32_t matrix = 0;
        float groundY = 0;
    };
    mutable GroundProbe _lastProbe;
    mutable Ref<Camera> _view;
    float _shakeAmplitude = 0, _shakeLength = 0, _shakeLeft = 0;
    Vec2 _shakeApplied;
    std::array<Rect, kMaxKeepClear> _keepClear{};
    int _keepClearCount = 0;
    bool _still = false;  // the last update changed nothing, from `_stillInputs` and `_stillFields`
    Inputs _stillInputs;
    uint64_t _stillMoves = ~0ull;  // Transform::changeCount() after that update: no transform moved since

    std::array<unsigned char, kFieldsBytes> _stillFields{};
};

}  // namespace engine

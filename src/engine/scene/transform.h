#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent; the
// world placement is derived and can be set.
#include <cstdint>

#include "engine/common/math.h"

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : _owner(owner) {}

    SceneObject& gameObject() const { return _owner; }
    Transform* parent() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    void SetParent(Transform* parent, bool worldPositionStays = true);

    Vec3 localPosition() const { return _localPosition; }
    Quat localRotation() const { return _localRotation; }
    Vec3 localScale() const { return _localScale; }
    Vec3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    // Setting the value a transform already has is no change: nothing is told it moved.
    void SetLocalPosition(Vec3 p) {
        if (p == _localPosition) return;
        _localPosition = p;
        Touch();
    }
    void SetLocalRotation(Quat q) {
        q = q.Normalized();
        if (q == _localRotation) return;
        _localRotation = q;
        Touch();
    }
    void SetLocalScale(Vec3 s) {
        if (s == _localScale) return;
        _localScale = s;
        Touch();
    }
    void SetLocalEulerAngles(Vec3 deg) { SetLocalRotation(Quat::Euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }

    // Kept from the last call until this transform or one of its ancestors changes.
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 TransformPoint(Vec3 p) const { return localToWorld().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }

    // Grows whenever this transform or one of its ancestors changes; lets the physics layer tell
    // when game code has moved an object.
    uint64_t hierarchyVersion() const;
    // Grows whenever this transform itself changes (not its ancestors).
    uint64_t version() const { return _version; }
    // Grows whenever any transform changes: unchanged, no object anywhere has moved.
    static uint64_t changeCount() { return sChanges; }
    // Marks this transform as one a layout reads: its own changes are also counted in
    // watchedChangeCount(), so the layout need not look at its transforms while others move.
    void Watch() { _watched = true; }
    // Grows whenever a watched transform itself changes.
    static uint64_t watchedChangeCount() { return sWatchedChanges; }

private:
    friend class SceneObject;
    friend class Scene;
    void Touch() {
        ++_version;
        ++sChanges;
        if (_watched) ++sWatchedChanges;
    }
    inline static uint64_t sChanges = 0;
    inline static uint64_t sWatchedChanges = 0;
    SceneObject& _owner;
    Vec3 _localPosition{};
    Quat _localRotation{};
    Vec3 _localScale{1, 1, 1};
    uint64_t _version = 0;
    bool _watched = false;
    // Makes _world current and returns the stamp it was made under.
    uint64_t RefreshWorld() const;
    mutable Mat4 _world;
    mutable uint64_t _worldAt = ~0ull;  // changeCount() when _world was last known current
    // What _world was made from: it stands while its own version, its parent and the parent's
    // world (by stamp) are the same, so one object moving leaves the others' matrices alone.
    mutable uint64_t _worldStamp = 0;  // unique to each matrix made; 0: none yet
    mutable uint64_t _worldVersion = 0;
    mutable const Transform* _worldParent = nullptr;
    mutable uint64_t _worldParentStamp = 0;
    inline static uint64_t sWorldStamps = 0;
};

}  // namespace engine

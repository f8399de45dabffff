/*
 * Answers where an object sits in the world, deriving it from local values and the chain of
 * parents. The hierarchy itself lives in the scene objects, so the parent and child calls pass
 * through the owner. World matrices are cached per transform and rebuilt on demand, while world
 * setters convert their argument into the parent's space and store only local values.
 */
#include "engine/scene/transform.h"

#include "engine/scene/scene_object.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = _owner.parent();
    return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return _owner.childCount(); }

Transform* Transform::GetChild(int index) const { return &_owner.child(index)->transform(); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    _owner.SetParent(parent ? &parent->gameObject() : nullptr, worldPositionStays);
}

Mat4 Transform::localToWorld() const {
    RefreshWorld();
    return _world;
}

uint64_t Transform::RefreshWorld() const {
    // No transform anywhere has changed since the last check, so the walk up the parents is
    // skipped.
    if (_worldAt == sChanges) return _worldStamp;
    const Transform* p = parent();
    // The parent goes first, because its refreshed _world is multiplied in below. If only a
    // sibling moved, the parent's stamp is unchanged and this matrix stays.
    const uint64_t parentStamp = p ? p->RefreshWorld() : 0;
    if (_worldStamp == 0 || _worldVersion != _version || _worldParent != p || _worldParentStamp != parentStamp) {
        Mat4 local = Mat4::TRS(_localPosition, _localRotation, _localScale);
        _world = p ? p->_world * local : local;
        _worldStamp = ++sWorldStamps;
        _worldVersion = _version;
        _worldParent = p;
        _worldParentStamp = parentStamp;
    }
    _worldAt = sChanges;
    return _worldStamp;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->TransformPoint(_localPosition) : _localPosition;
}

Quat Transform::rotation() const {
    Transform* p = parent();
    return p ? (p->rotation() * _localRotation).Normalized() : _localRotation;
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vec3::Scale(p->lossyScale(), _localScale) : _localScale;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Inverse of T * R * S, applied step by step (scale components are never zero in practice).
    Transform* p = parent();
    // Undoes the outermost ancestor first. Without a parent or rotation, position x 10 and scale 2
    // turn world x 14 into (14 - 10) / 2 = 2.
    Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec3 v = _localRotation.Inverse() * (inParent - _localPosition);
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, _localScale.x), div(v.y, _localScale.y), div(v.z, _localScale.z)};
}

Mat4 Transform::worldToLocal() const {
    // Built from the inverse mapping of the three axes and the origin.
    Vec3 o = InverseTransformPoint({0, 0, 0});
    Vec3 ex = InverseTransformPoint({1, 0, 0}) - o, ey = InverseTransformPoint({0, 1, 0}) - o,
         ez = InverseTransformPoint({0, 0, 1}) - o;
    Mat4 m;
    m.m[0][0] = ex.x;
    m.m[0][1] = ex.y;
    m.m[0][2] = ex.z;
    m.m[1][0] = ey.x;
    m.m[1][1] = ey.y;
    m.m[1][2] = ey.z;
    m.m[2][0] = ez.x;
    m.m[2][1] = ez.y;
    m.m[2][2] = ez.z;
    m.m[3][0] = o.x;
    m.m[3][1] = o.y;
    m.m[3][2] = o.z;
    return m;
}

void Transform::SetPosition(Vec3 p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    Transform* par = parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. With a
    // parent turned 90 degrees about y, asking for 120 stores 30.
    SetLocalRotation(par ? par->rotation().Inverse() * q : q);
}

uint64_t Transform::hierarchyVersion() const {
    uint64_t v = _version;
    for (Transform* p = parent(); p; p = p->parent()) v += p->_version;
    return v;
}

}  // namespace engine

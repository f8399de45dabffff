/*
 * Turns anchors, pivot, size delta and anchored position into a rectangle around the pivot and a
 * local position, and maps between that rectangle and the screen. Layout reads the parent's
 * finished rectangle, so parents go before children, and remembers the position it wrote to
 * recognise later moves.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform, "RectTransform", priority::kDefault);

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

void RectTransform::Reflect(Reflector& r) {
    Component::Reflect(r);
    ReflectLayoutField(r, "anchorMin", anchorMin);
    ReflectLayoutField(r, "anchorMax", anchorMax);
    ReflectLayoutField(r, "pivot", pivot);
    ReflectLayoutField(r, "sizeDelta", sizeDelta);
    ReflectLayoutField(r, "anchoredPosition", anchoredPosition);
}

void RectTransform::Layout(const Rect* parent) {
    const Rect p = parent ? *parent : Rect{};
    Transform& t = transform();
    // Without folding the difference into anchoredPosition first, the write below would put the
    // object back where the last layout had it.
    if (!_drivenByCanvas && _hasWritten) {
        Vec2 now = t.localPosition().xy();
        if (now != _writtenLocal) anchoredPosition += now - _writtenLocal;
    }
    const Vec2 span = anchorMax - anchorMin;
    // Equal anchors leave sizeDelta alone; anchors 0 and 1 in a parent 400 wide with a delta of
    // -20 give 380.
    const Vec2 size = Mul(span, p.size()) + sizeDelta;
    _rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (_drivenByCanvas) return;
    // The parent's rectangle is relative to its own pivot: 400 wide with a centred pivot starts at
    // -200, so both anchors at 0.25 give -100.
    const Vec2 anchorRef = p.min() + Mul(anchorMin + Mul(span, pivot), p.size());
    const Vec2 local = anchorRef + anchoredPosition;
    if (!_hasWritten || t.localPosition().xy() != local) t.SetLocalPosition({local, t.localPosition().z});
    _writtenLocal = local;
    _hasWritten = true;
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const { return transform().InverseTransformPoint({screen, 0}).xy(); }

Vec2 RectTransform::LocalToScreen(Vec2 local) const { return transform().TransformPoint({local, 0}).xy(); }

void RectTransform::ScreenCorners(Vec2 out[4]) const {
    const Mat4 m = transform().localToWorld();
    const Vec2 lo = _rect.min(), hi = _rect.max();
    out[0] = m.MultiplyPoint({lo.x, lo.y, 0}).xy();
    out[1] = m.MultiplyPoint({lo.x, hi.y, 0}).xy();
    out[2] = m.MultiplyPoint({hi.x, hi.y, 0}).xy();
    out[3] = m.MultiplyPoint({hi.x, lo.y, 0}).xy();
}

Rect RectTransform::ScreenRect() const {
    Vec2 c[4];
    ScreenCorners(c);
    // Rotation or a negative scale can reorder the corners, so all four are compared.
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& v : c) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return Rect::MinMax(lo, hi);
}

void RectTransform::SetSize(Vec2 size) {
    // The size the anchors give is the part of the current size that the delta does not.
    const Vec2 fromAnchors = _rect.size() - sizeDelta;
    sizeDelta = size - fromAnchors;
    // Updated at once, so a second call before the next layout still derives the right anchor
    // share.
    _rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

}  // namespace engine

/*
 * Builds an upright or lying capsule from a size and a direction. BuildShapes splits the size into
 * a width across and a length along the chosen axis, then emits two end circles and the box
 * between them, so one collider normally owns three fixtures. Both setters rebuild, since either
 * value changes all three.
 */
#include "engine/physics/capsule_collider_2d.h"

#include <algorithm>
#include <array>

#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"

#include "engine/reflection/type_registry.h"

namespace engine {

std::span<const EnumName> ReflectEnumNames(CapsuleDirection2D) {
    static constexpr std::array<EnumName, 2> names{{{"Vertical", 0}, {"Horizontal", 1}}};
    return names;
}

void CapsuleCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r("size", _size);
    r("direction", _direction);
}

void CapsuleCollider2D::CheckFields(FieldCheck& check) const {
    Collider2D::CheckFields(check);
    check.Above("size", _size.x, 0, physics_limits::kMaxSize);
    check.Above("size", _size.y, 0, physics_limits::kMaxSize);
}

void CapsuleCollider2D::SetSize(Vec2 size) {
    _size = size;
    Rebuild();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D direction) {
    _direction = direction;
    Rebuild();
}

void CapsuleCollider2D::BuildShapes(ShapeBuilder& b) const {
    bool vertical = _direction == CapsuleDirection2D::Vertical;
    float across = vertical ? _size.x : _size.y;
    float along = vertical ? _size.y : _size.x;
    // The default size {0.5, 1}, vertical, gives r = 0.25 and half = 0.5 - 0.25 = 0.25: circles at
    // y = 0.25 and y = -0.25 with a box 0.5 by 0.5 between them.
    float r = across * 0.5f;
    // The ends are half circles: a capsule shorter than it is wide is a circle.
    float half = std::max(0.0f, along * 0.5f - r);
    Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
    Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
    // Below this the box would be less than 0.01 long before scaling, and the two circles would
    // nearly coincide, so one circle stands for the whole.
    if (half < 0.005f) {
        b.Circle({0, 0}, r);
        return;
    }
    b.Circle(axis * half, r);
    b.Circle(axis * -half, r);
    const Vec2 box[4] = {axis * -half - side * r, axis * half - side * r, axis * half + side * r,
                         axis * -half + side * r};
    b.Polygon(box);
}

ENGINE_REGISTER_COMPONENT(CapsuleCollider2D, "CapsuleCollider2D", engine::priority::kDefault);

}  // namespace engine

/*
 * Gives the collider base a rectangle centred on the local origin: the size is reflected and
 * range-checked as a field, and setting it at run time rebuilds the shapes through BuildShapes.
 */
#include "engine/physics/box_collider_2d.h"

#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"

#include "engine/reflection/type_registry.h"

namespace engine {

void BoxCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r("size", _size);
}

void BoxCollider2D::CheckFields(FieldCheck& check) const {
    Collider2D::CheckFields(check);
    check.Above("size", _size.x, 0, physics_limits::kMaxSize);
    check.Above("size", _size.y, 0, physics_limits::kMaxSize);
}

void BoxCollider2D::SetSize(Vec2 size) {
    _size = size;
    Rebuild();
}

void BoxCollider2D::BuildShapes(ShapeBuilder& b) const {
    Vec2 h = _size * 0.5f;
    // Counter-clockwise from the lower left: size {2, 1} gives {-1, -0.5}, {1, -0.5}, {1, 0.5},
    // {-1, 0.5}.
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    b.Polygon(corners);
}

ENGINE_REGISTER_COMPONENT(BoxCollider2D, "BoxCollider2D", engine::priority::kDefault);

}  // namespace engine

/*
 * Gives the collider base a single circle: the radius is reflected, range-checked and rebuilt on
 * change.
 */
#include "engine/physics/circle_collider_2d.h"

#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"

#include "engine/reflection/type_registry.h"

namespace engine {

void CircleCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r("radius", _radius);
}

void CircleCollider2D::CheckFields(FieldCheck& check) const {
    Collider2D::CheckFields(check);
    check.Above("radius", _radius, 0, physics_limits::kMaxSize);
}

void CircleCollider2D::SetRadius(float radius) {
    _radius = radius;
    Rebuild();
}

// The builder adds the offset and multiplies the radius by the larger of the x and y scales, so a
// stretched object still gets a true circle.
void CircleCollider2D::BuildShapes(ShapeBuilder& b) const { b.Circle({0, 0}, _radius); }

ENGINE_REGISTER_COMPONENT(CircleCollider2D, "CircleCollider2D", engine::priority::kDefault);

}  // namespace engine

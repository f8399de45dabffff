/*
 * Stores the point list of a line collider and hands it to the shape builder as segments whenever
 * the shapes are built.
 */
#include "engine/physics/edge_collider_2d.h"

#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"

#include "engine/reflection/type_registry.h"

namespace engine {

void EdgeCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r("points", _points);
}

void EdgeCollider2D::CheckFields(FieldCheck& check) const {
    Collider2D::CheckFields(check);
    check.Points("points", _points, physics_limits::kMaxCoordinate);
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    _points = std::move(points);
    // BuildShapes reads _points, so the new list has to be stored before the rebuild.
    Rebuild();
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& b) const { b.Segments(_points); }

ENGINE_REGISTER_COMPONENT(EdgeCollider2D, "EdgeCollider2D", engine::priority::kDefault);

}  // namespace engine

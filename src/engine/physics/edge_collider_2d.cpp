#include "engine/physics/edge_collider_2d.h"

#include "engine/reflection/type_registry.h"

namespace engine {

void EdgeCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r("points", _points);
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
    _points = std::move(points);
    Rebuild();
}

void EdgeCollider2D::BuildShapes(ShapeBuilder& b) const { b.Segments(_points); }

ENGINE_REGISTER_COMPONENT(EdgeCollider2D, "EdgeCollider2D", engine::priority::kDefault);

}  // namespace engine

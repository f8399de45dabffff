/*
 * Holds the outlines of a polygon collider and turns them into physics shapes. Each setter that
 * changes the paths ends in Rebuild, and BuildShapes reads the stored paths. Points are kept
 * exactly as given; an outline too short to enclose an area is skipped only when shapes are built.
 */
#include "engine/physics/polygon_collider_2d.h"

#include "engine/common/log.h"
#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"
#include "engine/reflection/type_registry.h"

namespace engine {

void PolygonCollider2D::Reflect(Reflector& r) {
    Collider2D::Reflect(r);
    r("paths", _paths);
}

void PolygonCollider2D::CheckFields(FieldCheck& check) const {
    Collider2D::CheckFields(check);
    for (size_t i = 0; i < _paths.size(); ++i)
        check.Points("paths/" + std::to_string(i), _paths[i], physics_limits::kMaxCoordinate);
}

void PolygonCollider2D::SetPathCount(int count) {
    // A negative count is treated as 0; new paths start empty and make no shape until SetPath
    // fills them.
    _paths.resize(static_cast<size_t>(count < 0 ? 0 : count));
    Rebuild();
}

const std::vector<Vec2>& PolygonCollider2D::GetPath(int index) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const std::vector<Vec2> none;
    if (index < 0 || index >= pathCount()) return none;
    return _paths[static_cast<size_t>(index)];
}

void PolygonCollider2D::SetPath(int index, std::vector<Vec2> points) {
    if (index < 0) return;
    if (index >= pathCount()) {
        Log::Error("polygon collider path " + std::to_string(index) + " set beyond its path count " +
                       std::to_string(pathCount()),
                   gameObject());
        return;
    }
    _paths[static_cast<size_t>(index)] = std::move(points);
    Rebuild();
}

const std::vector<Vec2>& PolygonCollider2D::points() const { return GetPath(0); }

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    // Replaces the whole list: after three paths, one is left.
    _paths.assign(1, std::move(points));
    Rebuild();
}

void PolygonCollider2D::BuildShapes(ShapeBuilder& b) const {
    // Solid static outlines are ground: loops are cheaper than many pieces and have no seams.
    bool ground = b.staticBody() && !b.trigger();
    for (auto& path : _paths) {
        if (path.size() < 3) continue;
        if (ground) b.Loop(path);
        else b.Polygon(path);
    }
}

ENGINE_REGISTER_COMPONENT(PolygonCollider2D, "PolygonCollider2D", engine::priority::kDefault);

}  // namespace engine

/*
 * Builds a polygon collider from a mesh outline. TraceAhead may store a result, or its error,
 * along with the mesh it came from; OnStart consumes it if the object still shares that mesh and
 * otherwise traces on the spot.
 */
#include "level/collider_creator.h"

#include "engine/common/log.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"
#include "level/outline_trace.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ColliderCreator, "ColliderCreator", engine::priority::kDefault);

void ColliderCreator::Reflect(engine::Reflector& r) {
    Component::Reflect(r);
    r("roadMat", roadMat);
    r("roadType", roadType);
}

void ColliderCreator::TraceAhead() {
    engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
    const engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!mesh) return;
    _traceError.clear();
    _traced = TraceOutline(mesh->triangles, mesh->vertices, _traceError);
    // Serves only as an identity for OnStart to compare; the mesh is not read through this
    // pointer.
    _tracedFrom = mesh;
}

void ColliderCreator::OnStart() {
    engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
    // Traced ahead from the very mesh the object still has: taken as it is.
    const bool ahead = filter && _tracedFrom && filter->sharedMesh().get() == _tracedFrom;
    engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
    auto* collider = gameObject()->AddComponent<engine::PolygonCollider2D>();
    // Cleared first, so both early returns below leave the collider without a path.
    collider->SetPathCount(0);
    if (!mesh) {
        engine::Log::Error("ColliderCreator: no mesh to trace on " + gameObject()->Path(), gameObject());
        return;
    }
    std::string error = ahead ? std::move(_traceError) : std::string();
    // A failed trace ahead counts as a result too: it is not repeated, and its stored error is
    // logged below.
    auto outline = ahead ? std::move(_traced) : TraceOutline(mesh->triangles, mesh->vertices, error);
    _tracedFrom = nullptr;
    // A moved-from optional still holds a value, so it has to be emptied explicitly.
    _traced.reset();
    if (!outline) {
        engine::Log::Error("ColliderCreator: outline of mesh '" + mesh->name + "' on " + gameObject()->Path() +
                               " failed: " + error + "; the ground has no collider path",
                           gameObject());
        return;
    }
    collider->SetPathCount(1);
    collider->SetPath(0, std::move(*outline));
    if (roadType == RoadType::ice) collider->SetSharedMaterial(roadMat);
}

}  // namespace game

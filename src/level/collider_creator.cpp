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

void ColliderCreator::OnStart() {
    engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
    engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
    auto* collider = gameObject()->AddComponent<engine::PolygonCollider2D>();
    collider->SetPathCount(0);
    if (!mesh) {
        engine::Log::Error("ColliderCreator: no mesh to trace on " + gameObject()->Path(), gameObject());
        return;
    }
    std::string error;
    auto outline = TraceOutline(mesh->triangles, mesh->vertices, error);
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

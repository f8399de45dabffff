/*
 * Copies the shared mesh's vertices into a new polygon collider, dropping z, and then destroys
 * this component, since the work is needed once.
 */
#include "level/collider_script.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ColliderScript, "ColliderScript", engine::priority::kDefault);

void ColliderScript::OnStart() {
    engine::MeshFilter* filter = GetComponent<engine::MeshFilter>();
    polymesh = filter ? filter->sharedMesh() : nullptr;
    if (!polymesh) engine::Log::Error("ColliderScript: no mesh on " + gameObject()->Path(), gameObject());
    // A missing mesh is logged but does not stop the run: the vertex list is empty, and the
    // collider is still added with zero points.
    vertices = polymesh ? polymesh->vertices : std::vector<engine::Vec3>{};
    vertices2d.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) vertices2d[i] = {vertices[i].x, vertices[i].y};
    poly2d = gameObject()->AddComponent<engine::PolygonCollider2D>();
    poly2d->SetPoints(vertices2d);
    scene()->Destroy(this);
}

}  // namespace game

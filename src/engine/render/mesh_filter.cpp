/*
 * Hands out a shared mesh, or a private copy made on demand.
 */
#include "engine/render/mesh_filter.h"

#include "engine/reflection/type_registry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshFilter, "MeshFilter", engine::priority::kDefault);

void MeshFilter::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("mesh", _shared);
}

Mesh* MeshFilter::mesh() {
    if (!_instance && _shared) _instance = _shared->Clone();
    return _instance.get();
}

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    _shared = std::move(mesh);
    // A copy left here would still be preferred by sharedMesh() and hide the new mesh.
    _instance.reset();
}

}  // namespace engine

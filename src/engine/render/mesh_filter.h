#pragma once
// Holds the mesh an object's MeshRenderer draws: the shared asset, or a private copy once code
// asks for `mesh()` to change it for this object alone.
#include <memory>

#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshFilter : public Component {
public:
    void Reflect(Reflector& r) override;

    // The object's own copy, made from the shared mesh on first use (null without a mesh).
    Mesh* mesh();
    // The mesh drawn: the object's copy when there is one, else the shared asset.
    const std::shared_ptr<Mesh>& sharedMesh() const { return _instance ? _instance : _shared; }
    // Sets the shared mesh and drops the object's copy.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    bool hasInstance() const { return _instance != nullptr; }

private:
    std::shared_ptr<Mesh> _shared;
    std::shared_ptr<Mesh> _instance;  // runtime only: a clone starts from the shared mesh
};

}  // namespace engine

#pragma once
// Draws the mesh of the object's MeshFilter with its materials, transformed by the object's full
// world transform. With several materials the mesh is drawn once per material, in list order.
// `material()` gives this object its own copy of the first material (changing it leaves other
// objects alone); `sharedMaterial()` is the material as it is, shared or not.
#include <memory>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    void Reflect(Reflector& r) override;
    void Collect(DrawList& list, const RenderView& view) override;

    Material* material();
    std::shared_ptr<Material> sharedMaterial() const { return _materials.empty() ? nullptr : _materials.front(); }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // Every material made this object's own copy.
    const std::vector<std::shared_ptr<Material>>& materials();
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

private:
    std::shared_ptr<Material>& Instance(size_t index);

    std::vector<std::shared_ptr<Material>> _materials;
    std::vector<const Material*> _instances;  // the copies this object made, runtime only
    const Mesh* _reportedMesh = nullptr;  // reported once as not drawable
};

}  // namespace engine

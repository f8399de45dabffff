/*
 * Turns a mesh and a list of materials into draw list entries, and swaps shared materials for
 * private copies on request. Collect takes the mesh from the MeshFilter on the same object,
 * validates it, projects its vertices to pixels, skips it when off screen and then emits it once
 * per material. The private copies replace the shared ones in the same list, so later drawing uses
 * them without a further check.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer", engine::priority::kDefault);

void MeshRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("materials", _materials);
}

std::shared_ptr<Material>& MeshRenderer::Instance(size_t index) {
    std::shared_ptr<Material>& slot = _materials[index];
    // A slot is copied only if its material is not already one of this object's copies, so
    // repeated calls return the same copy and keep earlier changes. The index must be in range:
    // material() tests for an empty list first.
    if (slot && std::find(_instances.begin(), _instances.end(), slot.get()) == _instances.end()) {
        slot = slot->Instantiate();
        _instances.push_back(slot.get());
    }
    return slot;
}

Material* MeshRenderer::material() {
    if (_materials.empty()) return nullptr;
    return Instance(0).get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (_materials.empty()) _materials.push_back(std::move(material));
    else _materials.front() = std::move(material);
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    for (size_t i = 0; i < _materials.size(); ++i) Instance(i);
    return _materials;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials = std::move(materials);
}

void MeshRenderer::Collect(DrawList& list, const RenderView& view) {
    auto* filter = GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
    if (!mesh || mesh->triangles.empty() || _materials.empty()) return;
    std::string error;
    if (!mesh->Validate(error)) {
        // Collect meets the same faulty mesh again and again; remembering its pointer keeps the
        // log to one message until a different faulty mesh turns up.
        if (_reportedMesh != mesh)
            Log::Error("mesh \"" + (mesh->path.empty() ? mesh->name : mesh->path) + "\" is not drawn: " + error,
                       gameObject());
        _reportedMesh = mesh;
        return;
    }

    // Project every vertex once; depth of the renderer is the centre of its depth range.
    Mat4 toWorld = transform().localToWorld();
    // Kept between calls so that its capacity is reused; the entries match the mesh's vertices by
    // index.
    thread_local std::vector<Vec2> pixels;
    pixels.resize(mesh->vertices.size());
    float minDepth = 0, maxDepth = 0;
    Vec2 lo, hi;
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        float d = 0;
        Vec2 p = pixels[i] = view.WorldToPixel(toWorld.MultiplyPoint(mesh->vertices[i]), &d);
        // A valid mesh with triangles has at least one vertex, so the ranges are always set from a
        // real point, not from zero.
        if (i == 0) {
            minDepth = maxDepth = d;
            lo = hi = p;
        }
        minDepth = std::min(minDepth, d);
        maxDepth = std::max(maxDepth, d);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    if (!view.Overlaps(lo, hi)) return;  // off screen: most of a level at any moment
    // Depths from 4 to 10 sort the whole mesh at 7, whichever material is drawn.
    DrawKey key{DrawBand::World, sortingOrder, (minDepth + maxDepth) / 2};
    bool hasUv = !mesh->uv.empty(), hasColors = !mesh->colors.empty();

    for (const auto& mat : _materials) {
        if (!mat) continue;
        // A texture of zero width counts as none, and the mesh is then drawn in plain colour.
        const auto& tex = mat->mainTexture && mat->mainTexture->width() > 0 ? mat->mainTexture : nullptr;
        list.Begin(tex, key);
        auto vertex = [&](int i) {
            auto u = static_cast<size_t>(i);
            RenderVertex v;
            v.position = pixels[u];
            v.color = hasColors ? mat->color * mesh->colors[u] : mat->color;
            // Texture rows run from the top; mesh coordinates have v up.
            Vec2 uv = mat->TransformUv(hasUv ? mesh->uv[u] : Vec2{});
            // A mesh v of 0.25, a quarter up from the bottom, becomes 0.75 down from the top.
            v.uv = {uv.x, 1.0f - uv.y};
            return v;
        };
        // Without a texture the vertices go in once and triangles share them by index; with one,
        // each triangle passes its own three corners to AddTexturedTriangle.
        if (!tex) {
            for (size_t i = 0; i < mesh->vertices.size(); ++i) list.AddVertex(vertex(static_cast<int>(i)));
            for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
                list.AddTriangle(static_cast<uint32_t>(mesh->triangles[t]),
                                 static_cast<uint32_t>(mesh->triangles[t + 1]),
                                 static_cast<uint32_t>(mesh->triangles[t + 2]));
            continue;
        }
        bool clamp = tex->wrapMode == TextureWrap::Clamp;
        for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3)
            AddTexturedTriangle(list, vertex(mesh->triangles[t]), vertex(mesh->triangles[t + 1]),
                                vertex(mesh->triangles[t + 2]), clamp);
    }
}

}  // namespace engine

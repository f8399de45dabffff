/*
 * Copies the visible part of an object tree, depth first: each call creates one object under the
 * given parent, copies its local placement and its mesh and material references, then calls itself
 * for the children with the new object as their parent. Bad arguments are logged and end in null
 * before anything is created.
 */
#include "util/extensions.h"

#include "engine/common/log.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace game {

engine::SceneObject* Extensions::CloneModelRec(const engine::SceneObject* source, engine::SceneObject* parent) {
    if (!source || !parent) {
        engine::Log::Error(std::string("CloneModelRec: no ") + (source ? "parent" : "source") + " to copy " +
                               (source ? "\"" + source->Path() + "\" under"
                                       : "under \"" + (parent ? parent->Path() : std::string()) + "\""),
                           parent ? parent : nullptr);
        return nullptr;
    }
    // The copy is created in the parent's scene, so the parent must already belong to one; the
    // source's scene is not consulted.
    engine::Scene* scene = parent->scene();
    if (!scene) {
        engine::Log::Error("CloneModelRec: the parent \"" + parent->Path() + "\" is not in a scene", parent);
        return nullptr;
    }
    engine::SceneObject* copy = scene->CreateObject(source->name, parent);
    const engine::Transform& from = source->transform();
    engine::Transform& to = copy->transform();
    // Local values, not world ones: a child at local x 2 stays at local x 2 wherever the new
    // parent stands.
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    if (const auto* renderer = source->GetComponent<engine::MeshRenderer>()) {
        auto* r = copy->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(renderer->sharedMaterial());
        r->SetSharedMaterials(renderer->sharedMaterials());
    }
    if (const auto* filter = source->GetComponent<engine::MeshFilter>()) {
        copy->AddComponent<engine::MeshFilter>()->SetSharedMesh(filter->sharedMesh());
    }
    for (const auto& child : source->children()) CloneModelRec(child.get(), copy);
    return copy;
}

}  // namespace game

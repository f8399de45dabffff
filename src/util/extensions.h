#pragma once
// Class-wide operations on scene objects.
namespace engine {
class SceneObject;
}

namespace game {

struct Extensions {
    // A look-only copy of `source`'s tree under `parent`: the same hierarchy, names, local placement,
    // meshes and materials (shared, not duplicated) and nothing else: no behaviour, body, collider,
    // tag, layer or inactive state. Returns the copy's root; null, with the authoring error logged,
    // when either object is missing.
    static engine::SceneObject* CloneModelRec(const engine::SceneObject* source, engine::SceneObject* parent);
};

}  // namespace game

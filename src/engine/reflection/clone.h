#pragma once
// Deep copy of an object tree: objects, placements, flags and every reflected component field.
// References that point inside the source tree are remapped to the copy; others are kept.
#include <memory>

#include "engine/scene/scene_object.h"

namespace engine {

// The copy belongs to no scene; Scene::Instantiate makes it live.
std::unique_ptr<SceneObject> CloneTree(const SceneObject& source);

}  // namespace engine

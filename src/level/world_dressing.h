#pragma once
// Dresses a live map in its world theme: a backdrop (sky, clouds, hills) behind it, its ground
// pieces drawn in bands by road type (plain, ice, sand), its water with a moving surface, its kill
// zones in the warning look, and decor scattered along the ground from a seed. Only renderers are
// added: no collider, body or scene random draw, so the level plays exactly as it did undressed.
#include <cstdint>
#include <memory>

#include "engine/render/world_theme.h"
#include "engine/scene/scene_object.h"

namespace game {

struct DressingCounts {
    int ground = 0, water = 0, hazards = 0, decor = 0;
};

// `spawn` and `finish` (either may be null) keep decor `decorClearance` metres away from them.
DressingCounts DressWorld(engine::SceneObject& map, const std::shared_ptr<engine::WorldTheme>& theme, uint32_t seed,
                          const engine::SceneObject* spawn, const engine::SceneObject* finish);

}  // namespace game

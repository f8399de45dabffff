#pragma once
// Authored description of one look of a vehicle. Its asset name is its identity in the saved
// keys and in the equipped-skin value.
#include <memory>

#include "engine/render/sprite.h"
#include "engine/resources/asset.h"
#include "engine/resources/resources.h"

namespace game {

class SkinSO : public engine::Asset {
public:
    ENGINE_ASSET_TYPE("SkinSO");

    std::shared_ptr<engine::Sprite> skinIcon;  // shown in the skin's shop cell
    // The complete vehicle in this look: cloned as the playable vehicle and as the shop preview.
    std::shared_ptr<engine::Prefab> skinTemplate;
    int price = 0;  // coins
    bool unlockedByDefault = false;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game

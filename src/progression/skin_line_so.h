#pragma once
// Authored group of the looks of one vehicle. Its asset name is its identity in the saved keys.
#include <memory>
#include <vector>

#include "engine/resources/asset.h"
#include "progression/skin_so.h"

namespace game {

class SkinLineSO : public engine::Asset {
public:
    ENGINE_ASSET_TYPE("SkinLineSO");

    // In display order; the first is the one equipped until the player chooses another.
    std::vector<std::shared_ptr<SkinSO>> skins;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game

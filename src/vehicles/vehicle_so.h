#pragma once
// Authored description of one vehicle. Its asset name is the vehicle's identity: the unlock key
// "UnlockedObj" + name is built from it.
#include <memory>

#include "engine/render/sprite.h"
#include "engine/resources/asset.h"
#include "progression/skin_line_so.h"
#include "vehicles/hud_type.h"

namespace game {

class VehicleSO : public engine::Asset {
public:
    ENGINE_ASSET_TYPE("VehicleSO");

    // Picture on the vehicle's carousel panel.
    std::shared_ptr<engine::Sprite> icon;
    HUDType hUDType = HUDType::Car;
    // The looks of this vehicle; each look's template is a complete playable vehicle.
    std::shared_ptr<SkinLineSO> skinLine;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace game

/*
 * Registers the vehicle description as an asset type and ties its three authored fields to their
 * stored names.
 */
#include "vehicles/vehicle_so.h"

#include "engine/reflection/type_registry.h"

namespace game {

ENGINE_REGISTER_ASSET(VehicleSO, "VehicleSO");

void VehicleSO::Reflect(engine::Reflector& r) {
    Asset::Reflect(r);
    r("icon", icon);
    r("hUDType", hUDType);
    r("skinLine", skinLine);
}

}  // namespace game

/*
 * Registers the skin asset type and binds its look, price and default ownership after the base
 * asset's fields.
 */
#include "progression/skin_so.h"

#include "engine/reflection/type_registry.h"

namespace game {

ENGINE_REGISTER_ASSET(SkinSO, "SkinSO");

void SkinSO::Reflect(engine::Reflector& r) {
    Asset::Reflect(r);
    r("skinIcon", skinIcon);
    r("skinTemplate", skinTemplate);
    r("price", price);
    r("unlockedByDefault", unlockedByDefault);
}

}  // namespace game

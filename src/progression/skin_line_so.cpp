/*
 * Registers the skin line asset type and binds its list for reflection.
 */
#include "progression/skin_line_so.h"

#include "engine/reflection/type_registry.h"

namespace game {

ENGINE_REGISTER_ASSET(SkinLineSO, "SkinLineSO");

void SkinLineSO::Reflect(engine::Reflector& r) {
    Asset::Reflect(r);
    r("skins", skins);
}

}  // namespace game

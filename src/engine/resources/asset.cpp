/*
 * Finds an asset's registered type name by its runtime class, or falls back to "Asset".
 */
#include "engine/resources/asset.h"

#include "engine/reflection/type_registry.h"

namespace engine {

const char* Asset::TypeName() const {
    const AssetType* t = TypeRegistry::Get().FindAsset(typeid(*this));
    return t ? t->name.c_str() : "Asset";
}

}  // namespace engine

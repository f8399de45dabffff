/*
 * Keeps component and asset types in two lists, each indexed by name and by C++ type. The maps
 * store positions in the lists, so they stay right as the lists grow. Types have to be added
 * before they can be found, and an unknown one gives null.
 */
#include "engine/reflection/type_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/resources/asset.h"
#include "engine/scene/component.h"

namespace engine {

// Built on first call, so code that registers types during static initialisation can use it
// whatever order the source files are initialised in.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::AddComponent(ComponentType type) {
    if (_componentByName.count(type.name)) {
        // Two types under one name is a programming error caught at start-up.
        std::fprintf(stderr, "component type registered twice: %s\n", type.name.c_str());
        std::abort();
    }
    // The size before the push is the index the new entry will get: with 3 types held, the fourth
    // gets 3. The name and type are read here because the move below empties `type`.
    _componentByName[type.name] = _components.size();
    // emplace keeps an existing entry, so a C++ type added under a second name is still found by
    // type as the first.
    _componentByType.emplace(type.type, _components.size());
    _components.push_back(std::move(type));
}

void TypeRegistry::AddAsset(AssetType type) {
    if (_assetByName.count(type.name)) {
        std::fprintf(stderr, "asset type registered twice: %s\n", type.name.c_str());
        std::abort();
    }
    _assetByName[type.name] = _assets.size();
    _assetByType.emplace(type.type, _assets.size());
    _assets.push_back(std::move(type));
}

// The result points into the registry's own list; the caller does not own it.
const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = _componentByName.find(std::string(name));
    return it == _componentByName.end() ? nullptr : &_components[it->second];
}
const ComponentType* TypeRegistry::FindComponent(std::type_index type) const {
    auto it = _componentByType.find(type);
    return it == _componentByType.end() ? nullptr : &_components[it->second];
}
const AssetType* TypeRegistry::FindAsset(std::string_view name) const {
    auto it = _assetByName.find(std::string(name));
    return it == _assetByName.end() ? nullptr : &_assets[it->second];
}
const AssetType* TypeRegistry::FindAsset(std::type_index type) const {
    auto it = _assetByType.find(type);
    return it == _assetByType.end() ? nullptr : &_assets[it->second];
}

// Sorted, so the result does not depend on the order of registration.
std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> names;
    for (auto& c : _components) names.push_back(c.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine

#pragma once
// Registry of component and asset types: name, factory and creation priority. Types register
// themselves from their source file with ENGINE_REGISTER_COMPONENT / ENGINE_REGISTER_ASSET.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class Component;
class Asset;

struct ComponentType {
    std::string name;
    std::type_index type;
    // Lower runs first: within one load or clone, creation steps run by priority, then document order.
    int priority = 0;
    std::function<std::unique_ptr<Component>()> create;
};

struct AssetType {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<Asset>()> create;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();

    void AddComponent(ComponentType type);
    void AddAsset(AssetType type);
    const ComponentType* FindComponent(std::string_view name) const;
    const ComponentType* FindComponent(std::type_index type) const;
    const AssetType* FindAsset(std::string_view name) const;
    const AssetType* FindAsset(std::type_index type) const;
    std::vector<std::string> ComponentNames() const;

    template <class T> struct ComponentRegistrar {
        ComponentRegistrar(const char* name, int priority) {
            Get().AddComponent({name, typeid(T), priority, [] {
                                    auto c = std::unique_ptr<Component>(new T());
                                    c->SetContactHooks(ContactHooksOf<T>());
                                    c->SetFrameHooks(FrameHooksOf<T>());
                                    return c;
                                }});
        }
    };
    template <class T> struct AssetRegistrar {
        explicit AssetRegistrar(const char* name) {
            Get().AddAsset({name, typeid(T), [] { return std::shared_ptr<Asset>(std::make_shared<T>()); }});
        }
    };

private:
    std::vector<ComponentType> _components;
    std::vector<AssetType> _assets;
    std::unordered_map<std::string, size_t> _componentByName, _assetByName;
    std::unordered_map<std::type_index, size_t> _componentByType, _assetByType;
};

// Creation priorities of the managers that others read in their own creation step.
namespace priority {
constexpr int kHub = -300;
constexpr int kService = -250;
constexpr int kManager = -100;
constexpr int kDefault = 0;
}  // namespace priority

}  // namespace engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
#define ENGINE_REGISTER_COMPONENT(Type, Name, Priority) \
    static const ::engine::TypeRegistry::ComponentRegistrar<Type> ENGINE_CONCAT(kRegistrar_, __LINE__)(Name, Priority)
#define ENGINE_REGISTER_ASSET(Type, Name) \
    static const ::engine::TypeRegistry::AssetRegistrar<Type> ENGINE_CONCAT(kRegistrar_, __LINE__)(Name)

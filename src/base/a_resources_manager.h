#pragma once
// Typed loading of one resource or of a whole folder, and a deferred release of the loaded assets
// that nothing uses any more. Base of the level catalogue and of the kit's text and sound loaders.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>

#include "base/zv_behaviour.h"
#include "engine/reflection/type_registry.h"
#include "engine/resources/resources.h"

namespace game {

class AResourcesManager : public ZVBehaviour {
public:
    // The resource at `path` when it exists and is a T (a data asset, or the T on a template's
    // root); none otherwise.
    template <class T> static auto Load(std::string_view path) { return engine::Resources::Load<T>(path); }

    // Every T in the folder, keyed by asset name (a later one of the same name replaces an
    // earlier one), with a loader log line.
    template <class T> auto LoadDictionary(std::string_view path) {
        using Item = decltype(engine::Resources::Load<T>(""));
        std::map<std::string, Item> dictionary;
        for (const std::string& resource : engine::Resources::List(path))
            if (auto item = engine::Resources::Load<T>(resource))
                dictionary[std::filesystem::path(resource).filename().string()] = item;
        DebugLog("[" + std::string(path) + "] : " + std::to_string(dictionary.size()) + " " + TypeNameOf<T>() +
                 " load !");
        return dictionary;
    }

    // Requests one release of unused assets at the end of this frame; more requests in the same
    // frame add nothing.
    void UnloadUnusedAssets() { _needUnload = true; }
    bool needUnload() const { return _needUnload; }

    // Loader line, written only when the hub's configuration enables resource-loading logs.
    void DebugLog(const std::string& message) const;

    void OnEnable() override;

protected:
    friend class UnusedAssetRelease;
    bool _needUnload = false;

private:
    template <class T> static std::string TypeNameOf() {
        if constexpr (requires { T::kTypeName; }) {
            return T::kTypeName;
        } else {
            const engine::ComponentType* type = engine::TypeRegistry::Get().FindComponent(typeid(T));
            return type ? type->name : typeid(T).name();
        }
    }
};

}  // namespace game

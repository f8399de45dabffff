#pragma once
// Authored content under assets/Resources, addressed by resource path without extension
// ("Maps/Map3", "ZVManager", "Sounds/Effects/coin"). A file with a top-level "type" is a data asset
// of that type; any other JSON file is a template (an object tree, returned as a Prefab); other
// files go to the loader registered for their extension (pictures, sounds). Loaded assets stay in
// a cache until UnloadUnusedAssets finds nothing else holding them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflection/json_reflect.h"
#include "engine/resources/asset.h"
#include "engine/scene/scene_object.h"

namespace engine {

// A template: an object tree that never runs itself; Scene::Instantiate makes live copies.
class Prefab : public Asset {
public:
    ENGINE_ASSET_TYPE("Prefab");
    std::unique_ptr<SceneObject> root;
};

class Resources {
public:
    // Loads `file`, the resource `path` (as it is cached and named: under the root, without the
    // extension).
    using FileLoader =
        std::function<std::shared_ptr<Asset>(const std::string& file, const std::string& path, std::string& error)>;

    // The folder that holds the resources (default: the project's assets/Resources).
    static void SetRoot(std::string folder);
    static const std::string& Root();
    static void RegisterFileLoader(std::string extension, FileLoader loader);

    // Null, with an error in the log naming the file, when it cannot be loaded.
    static std::shared_ptr<Asset> LoadAsset(std::string_view path);
    // As LoadAsset, but reports the reason instead of logging it.
    static std::shared_ptr<Asset> TryLoadAsset(std::string_view path, std::string& error);
    static std::shared_ptr<Prefab> LoadPrefab(std::string_view path) {
        return std::dynamic_pointer_cast<Prefab>(LoadAsset(path));
    }

    // A data asset of type T, or the T on the root of a template (valid while the template is cached).
    template <class T> static auto Load(std::string_view path) {
        if constexpr (std::is_base_of_v<Component, T>) {
            auto prefab = LoadPrefab(path);
            return prefab && prefab->root ? prefab->root->GetComponent<T>() : static_cast<T*>(nullptr);
        } else {
            return std::dynamic_pointer_cast<T>(LoadAsset(path));
        }
    }
    // Every resource of type T under a folder (and its subfolders), ordered by resource path.
    template <class T> static auto LoadAll(std::string_view folder) {
        using Item = decltype(Load<T>(""));
        std::vector<Item> out;
        for (auto& path : List(folder))
            if (auto item = Load<T>(path)) out.push_back(item);
        return out;
    }
    // Resource paths of the files under a folder, sorted.
    static std::vector<std::string> List(std::string_view folder);
    static bool Exists(std::string_view path);
    // The asset of `path` when it is loaded already; null otherwise (nothing is read).
    static std::shared_ptr<Asset> FindCached(std::string_view path);

    // Starts reading and parsing, on a worker thread, the files a later load of `path` will need
    // (its JSON file and the resource files it names); the load takes them from there. For a
    // resource about to be loaded, such as the next level's map while the win screen shows.
    static void Prefetch(std::string_view path);
    // Builds one of the resources prefetched (deepest named first, `path` itself last) once they
    // are all read; false when there is nothing left to build. A frame with time to spare calls
    // it, so that the later load of `path` finds everything built.
    static bool BuildOnePrefetched();

    // Drops cached assets that nothing else holds. Returns how many went.
    static int UnloadUnusedAssets();
    static void ClearCache();

    // Parses a template from JSON (used by the loader and by tests).
    static std::unique_ptr<SceneObject> ParseTemplate(const Json& doc, LoadContext& ctx);
    // Parses a data asset's JSON into a new asset of its "type".
    static std::shared_ptr<Asset> ParseAsset(const Json& doc, LoadContext& ctx);
    // The context a resource file loads with: references inside `root`, assets through the cache.
    static LoadContext MakeContext(std::string file);
};

}  // namespace engine

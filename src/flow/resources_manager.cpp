/*
 * Picks the map template for the stored level and lists the unlocked vehicles from the save store.
 * GetMap remembers its choice in _mapLast and holds the matching prefab beside it; until
 * set_mapLast(nullptr) clears both, later calls return the same map. PrefetchMap and LoadedNextMap
 * work out the same index from the stored level without choosing anything, and give up where
 * GetMap would draw at random.
 */
#include "flow/resources_manager.h"

#include <filesystem>
#include <set>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"
#include "flow/data_manager.h"
#include "flow/map.h"
#include "vehicles/vehicle_so.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ResourcesManager, "ResourcesManager", engine::priority::kManager);

void ResourcesManager::Reflect(engine::Reflector& r) {
    AResourcesManager::Reflect(r);
    r("vehicleList", vehicleList);
    r("ignoreFirstMapRandom", ignoreFirstMapRandom);
    r("numberMaps", numberMaps);
}

void ResourcesManager::OnCreate() {
    AResourcesManager::OnCreate();
    set_resourcesManager(this);
    // Authored N and the template files must agree, or levels silently miss their maps.
    if (int found = CountMapTemplates(); found != numberMaps)
        engine::Log::Error("ResourcesManager: numberMaps is " + std::to_string(numberMaps) + " but " +
                               std::to_string(found) + " map templates are numbered from Map0 under " +
                               engine::Resources::Root() + "/" + PATH_MAP,
                           gameObject());
}

Map* ResourcesManager::mapLast() const { return _mapLast.get(); }

void ResourcesManager::set_mapLast(Map* map) {
    _mapLast.Set(map);
    // The held prefab survives only if its root is the object of the map being set; null or
    // another map lets it go, so CachedMapTemplate cannot return a template that does not match.
    if (!map || !_mapLastTemplate || _mapLastTemplate->root.get() != map->gameObject()) _mapLastTemplate.reset();
}

Map* ResourcesManager::GetMap() {
    if (Map* cached = mapLast()) return cached;
    int level = DataManager::DEFAULT_LEVEL;
    if (DataManager* data = dataManager()) level = data->GetLevel();
    else engine::Log::Error("ResourcesManager: no DataManager published; choosing the map of level 1", gameObject());
    int n = level - 1;
    // With numberMaps 10 and ignoreFirstMapRandom 3, level 10 gives n = 9 and plays Map9, while
    // level 11 gives n = 10 and draws from 3 to 9.
    if (n >= numberMaps) n = scene()->random.Range(ignoreFirstMapRandom, numberMaps);
    Map* chosen = _GetMap(n);
    // When the load fails this stores null, so nothing is remembered and the next call chooses
    // again, with a new draw past the catalogue.
    _mapLast.Set(chosen);
    _mapLastTemplate = chosen ? engine::Resources::LoadPrefab(MapPath(n)) : nullptr;
    return chosen;
}

void ResourcesManager::PrefetchMap() {
    DataManager* data = dataManager();
    if (!data) return;
    const int n = data->GetLevel() - 1;
    if (n >= 0 && n < numberMaps) engine::Resources::Prefetch(MapPath(n));
}

std::shared_ptr<engine::Prefab> ResourcesManager::LoadedNextMap() const {
    DataManager* data = dataManager();
    // While a map is remembered, GetMap would return that one, so there is no next map to report.
    if (!data || mapLast()) return nullptr;
    const int n = data->GetLevel() - 1;
    if (n < 0 || n >= numberMaps) return nullptr;
    auto prefab = std::dynamic_pointer_cast<engine::Prefab>(engine::Resources::FindCached(MapPath(n)));
    return prefab && prefab->root && prefab->root->GetComponent<Map>() ? prefab : nullptr;
}

std::shared_ptr<engine::Prefab> ResourcesManager::CachedMapTemplate() const {
    return mapLast() ? _mapLastTemplate : nullptr;  // set_mapLast keeps it the cached map's or none
}

Map* ResourcesManager::_GetMap(int num) { return Load<Map>(MapPath(num)); }

// With numberMaps 10, num 12 gives Maps/Map2 and num -1 gives Maps/Map-1; the zero test avoids a
// division by zero.
std::string ResourcesManager::MapPath(int num) const {
    // C++ % keeps the sign of num, as the catalogue's numbering expects.
    int i = numberMaps == 0 ? num : num % numberMaps;
    return std::string(PATH_MAP) + "Map" + std::to_string(i);
}

std::vector<std::shared_ptr<VehicleSO>> ResourcesManager::GetVehicleList() const {
    std::vector<std::shared_ptr<VehicleSO>> unlocked;
    if (vehicleList.empty()) return unlocked;
    unlocked.push_back(vehicleList.front());
    const engine::SaveStore& store = engine::SaveStore::Current();
    // Entry 0 went in without a look at its key, and a key that was never saved reads as 0, so
    // that vehicle stays locked.
    for (const auto& vehicle : vehicleList)
        if (vehicle && store.GetInt(PrefUnlockString(vehicle->name), 0) == 1) unlocked.push_back(vehicle);
    return unlocked;
}

int ResourcesManager::GetNbVehiclesUnlocked() const { return static_cast<int>(GetVehicleList().size()); }

std::string ResourcesManager::PrefUnlockString(const std::string& name) { return "UnlockedObj" + name; }

int ResourcesManager::CountMapTemplates() {
    std::set<std::string> names;
    for (const std::string& path : engine::Resources::List(PATH_MAP))
        names.insert(std::filesystem::path(path).filename().string());
    // Counting stops at the first gap: Map0, Map1 and Map3 give 2.
    int count = 0;
    while (names.count("Map" + std::to_string(count))) ++count;
    return count;
}

}  // namespace game

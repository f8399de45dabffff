#pragma once
// The level catalogue: which map template the current level plays (kept until the level is won;
// beyond the hand-made maps, drawn at random), and which vehicles the player has unlocked.
// Published in RESOURCESMANAGER at creation.
#include <memory>
#include <string>
#include <vector>

#include "base/a_resources_manager.h"
#include "engine/scene/ref.h"

namespace engine {
class Prefab;
}

namespace game {

class Map;
class VehicleSO;

class ResourcesManager : public AResourcesManager {
public:
    static constexpr const char* PATH_MAP = "Maps/";

    // Carousel order; entry 0 is the vehicle every player has.
    std::vector<std::shared_ptr<VehicleSO>> vehicleList;
    // I: leading templates the random draw skips.
    int ignoreFirstMapRandom = 0;
    // N: templates "Maps/Map0" to "Maps/Map<N-1>"; must match the files (CountMapTemplates).
    int numberMaps = 0;

    // The template chosen for the current level, or none; cleared by the game on a win.
    Map* mapLast() const;
    void set_mapLast(Map* map);

    // The template of the current level: level L plays template L - 1; past the catalogue, a
    // template drawn from [I, N) with the scene's generator. Chosen once, then reused.
    Map* GetMap();
    // Starts fetching, off the frame, the files of the map the next GetMap will load (a level past
    // the last map is chosen at random then, so nothing is fetched for it).
    void PrefetchMap();
    // The template of the map the next GetMap will choose, when it is loaded already (a fetched
    // map built under the win screen); null otherwise, and nothing is loaded.
    std::shared_ptr<engine::Prefab> LoadedNextMap() const;
    // The template of the map the next GetMap gives again (the level being played), when cached.
    std::shared_ptr<engine::Prefab> CachedMapTemplate() const;
    // The template with catalogue number num modulo N (num itself when N is 0); none when missing.
    Map* _GetMap(int num);

    // The first vehicle, then every catalogue vehicle whose unlock key holds 1, in order (the
    // first again when its own key holds 1). Built anew at every call.
    std::vector<std::shared_ptr<VehicleSO>> GetVehicleList() const;
    int GetNbVehiclesUnlocked() const;
    // The raw saved key of a vehicle's unlock flag.
    static std::string PrefUnlockString(const std::string& name);

    // How many templates "Map0", "Map1", ... exist without a gap anywhere below "Maps/": the
    // number numberMaps must hold.
    static int CountMapTemplates();

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;

private:
    std::string MapPath(int num) const;

    engine::Ref<Map> _mapLast;
    // Keeps the chosen template loaded while it is chosen, so a release of unused assets cannot
    // drop it and make a retried level draw again.
    std::shared_ptr<engine::Prefab> _mapLastTemplate;
};

}  // namespace game

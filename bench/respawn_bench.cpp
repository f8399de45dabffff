// One respawn of the player: the old selector stripped, a fresh one cloned with five unlocked
// vehicles (each a chassis and two wheels), the first shown and the carousel-less player ready.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"
#include "flow/data_manager.h"
#include "flow/resources_manager.h"
#include "progression/skin_line_so.h"
#include "progression/skin_so.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"
#include "vehicles/vehicle_so.h"

namespace {

// The smallest concrete controller: its one override passes the copying of motion to the base
// class, so the benchmark measures no vehicle logic of its own.
class BenchVehicle : public game::AVehicleController {
public:
    void InitCopy(game::AVehicleController* copy) override { CopyMotionFrom(copy); }
};
ENGINE_REGISTER_COMPONENT(BenchVehicle, "BenchVehicle", engine::priority::kDefault);

// The returned prefab owns the whole object tree; the raw pointers used here merely borrow from
// it.
std::shared_ptr<engine::Prefab> VehicleTemplate(const std::string& name) {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->root = std::make_unique<engine::SceneObject>(name);
    engine::SceneObject* root = prefab->root.get();
    auto* controller = root->AddComponent<BenchVehicle>();
    // Wired by hand, because this template is built in code and not loaded from an asset.
    controller->rbody2D = root->AddComponent<engine::RigidBody2D>();
    root->AddComponent<engine::BoxCollider2D>();
    // Both wheels carry a body and a collider of their own, so one vehicle has three of each, and
    // five vehicles have fifteen.
    for (float x : {-0.8f, 0.8f}) {
        engine::SceneObject* wheel = root->CreateChild("Wheel");
        wheel->transform().SetLocalPosition({x, -0.5f, 0});
        wheel->AddComponent<engine::RigidBody2D>();
        wheel->AddComponent<engine::CircleCollider2D>();
    }
    return prefab;
}

void BM_Respawn(benchmark::State& state) {
    engine::SaveStore store;
    // The earlier store is remembered and put back at the end, so later benchmarks do not point at
    // this local one.
    engine::SaveStore* previous = engine::SaveStore::SetCurrent(&store);
    {
        // The inner block destroys the scene while the local store is still current.
        engine::Scene scene;
        engine::SceneObject* managers = scene.CreateObject("Managers");
        managers->AddComponent<game::DataManager>();
        // Filled in while still outside the scene and adopted once complete, so the scene never
        // holds a half-built catalogue. The raw catalogue pointer stays usable because the object
        // itself does not move.
        auto catalogueObject = std::make_unique<engine::SceneObject>("Catalogue");
        auto* catalogue = catalogueObject->AddComponent<game::ResourcesManager>();
        catalogue->numberMaps = game::ResourcesManager::CountMapTemplates();
        for (int i = 0; i < 5; ++i) {
            auto skin = std::make_shared<game::SkinSO>();
            skin->name = "Skin" + std::to_string(i);
            skin->skinTemplate = VehicleTemplate("Vehicle" + std::to_string(i));
            auto line = std::make_shared<game::SkinLineSO>();
            line->name = "Line" + std::to_string(i);
            line->skins = {skin};
            auto vehicle = std::make_shared<game::VehicleSO>();
            vehicle->name = "Vehicle" + std::to_string(i);
            vehicle->skinLine = line;
            catalogue->vehicleList.push_back(vehicle);
            // The first vehicle is always in the list; its own key would list it twice.
            if (i > 0) store.SetInt(game::ResourcesManager::PrefUnlockString(vehicle->name), 1);
        }
        scene.Adopt(std::move(catalogueObject));
        auto selector = std::make_shared<engine::Prefab>();
        selector->root = std::make_unique<engine::SceneObject>("VehicleSelector");
        selector->root->AddComponent<game::VehicleSelector>();
        engine::SceneObject* playerObject = scene.CreateObject("Player");
        auto* player = playerObject->AddComponent<game::Player>();
        player->carSelectorTemplate = selector;
        // This first spawn is not timed. It gives the first measured respawn an old selector to
        // replace, like the later ones.
        player->SpawnVehicleSelector();
        scene.Frame(0.02f);
        // Counts lives over the whole loop: the 20th, 40th and 60th are followed by a reset,
        // outside the timed part.
        int lives = 0;
        size_t vehicles = 0;
        for (auto _ : state) {
            game::VehicleSelector* fresh = player->SpawnVehicleSelector();
            state.PauseTiming();
            vehicles = fresh ? fresh->vehicleInstances().size() : 0;
            // Keep the level small: every 20 lives a reset, as the next level's would.
            if (++lives % 20 == 0) player->Reset();
            // One untimed step between lives, so work left for the next frame does not count
            // towards the respawn.
            scene.Frame(0.02f);
            state.ResumeTiming();
        }
        // Reports the last life's count, which is 0 if that spawn returned no selector.
        state.counters["vehicles"] = static_cast<double>(vehicles);
    }
    engine::SaveStore::SetCurrent(previous);
}
BENCHMARK(BM_Respawn)->Unit(benchmark::kMicrosecond);

}  // namespace

// Costs of the game's saved records and of the level catalogue's lookups.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"
#include "flow/data_manager.h"
#include "flow/resources_manager.h"
#include "vehicles/vehicle_so.h"

namespace {

// A memory-only store made current for one benchmark.
struct CurrentStore {
    CurrentStore() : previous(engine::SaveStore::SetCurrent(&store)) {}
    ~CurrentStore() { engine::SaveStore::SetCurrent(previous); }
    engine::SaveStore store;
    engine::SaveStore* previous;
};

// The kit's pending-revenue record: one entry per ad format, network and country.
void BM_RevenueRecordRoundTrip(benchmark::State& state) {
    CurrentStore saves;
    engine::Scene scene;
    auto* data = scene.CreateObject("DataManager")->AddComponent<game::DataManager>();
    std::map<std::string, double> revenue;
    for (int i = 0; i < state.range(0); ++i) revenue["interstitialNetwork" + std::to_string(i) + "FR"] = 0.001 * i;
    for (auto _ : state) {
        data->SetObject("EMBER_REVENUE", revenue);
        auto back = data->GetObject<std::map<std::string, double>>("EMBER_REVENUE");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_RevenueRecordRoundTrip)->Arg(4)->Arg(32);

// Built anew at every call, as the player and the gauge ask for it.
void BM_GetVehicleList(benchmark::State& state) {
    CurrentStore saves;
    engine::Scene scene;
    // Created hidden, so its authored count can be set before its creation step checks it.
    engine::SceneObject* object = scene.CreateObject("Catalogue");
    object->SetActive(false);
    auto* catalogue = object->AddComponent<game::ResourcesManager>();
    catalogue->numberMaps = game::ResourcesManager::CountMapTemplates();
    object->SetActive(true);
    for (const char* name : {"Car", "Drone", "Helicopter", "JetSki", "ForkLift"}) {
        auto v = std::make_shared<game::VehicleSO>();
        v->name = name;
        catalogue->vehicleList.push_back(v);
        saves.store.SetInt(game::ResourcesManager::PrefUnlockString(name), 1);
    }
    for (auto _ : state) benchmark::DoNotOptimize(catalogue->GetNbVehiclesUnlocked());
}
BENCHMARK(BM_GetVehicleList);

// The scan the catalogue runs at creation to check its number of maps against the files.
void BM_CountMapTemplates(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "slopeshift-bench-XXXXXX").string();
    std::filesystem::path dir = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(dir / "Maps");
    for (int i = 0; i < state.range(0); ++i)
        std::ofstream(dir / "Maps" / ("Map" + std::to_string(i) + ".json")) << "{}";
    std::string previous = engine::Resources::Root();
    engine::Resources::SetRoot(dir.string());
    for (auto _ : state) benchmark::DoNotOptimize(game::ResourcesManager::CountMapTemplates());
    engine::Resources::SetRoot(previous);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CountMapTemplates)->Arg(30)->Arg(200);

}  // namespace

// Headless simulation speed of each map's recorded solution: the real game scene played by the
// scenario runner, as CTest plays it, reported as game seconds simulated per wall second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/scenario/scenario_session.h"
#include "base/zv_bootstrapper.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/save_store.h"
#include "engine/storage/save_store_flusher.h"

namespace {

struct SolutionRun {
    double gameSeconds = 0;
    int exitCode = -1;
    std::string error;
};

// One run from a fresh save folder, frame by frame as `slopeshift --headless --scenario` does
// (the time spent waiting for a shown save between frames counts as wall time, as it does there).
SolutionRun PlaySolution(const std::string& file, const std::filesystem::path& dataDir) {
    SolutionRun run;
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::DataDirectory::SetOverride(dataDir.string());
    auto session = scenario::ScenarioSession::Open(file, "", "", run.error);
    if (!session || !session->scenario()) return run;
    const scenario::Scenario& sc = *session->scenario();
    // The store outlives the scene: its last hooks still write to it.
    std::unique_ptr<engine::SaveStore> store = engine::SaveStore::OpenDefault();
    engine::SaveStore::SetCurrent(store.get());
    // Paced as the headless game is: what a frame shows (a won level) is saved before the next.
    store->SetPacedBetweenFrames(true);
    if (session->Prepare(*store, run.error)) {
        engine::Scene scene;
        scene.AddSystem(std::make_unique<engine::SaveStoreFlusher>(scene));
        scene.random.Seed(sc.seed);
        game::ZVBootstrapper::ExecuteZVManager(scene);
        if (auto prefab = engine::Resources::LoadPrefab("Scenes/Game")) {
            scene.Instantiate(*prefab->root);
            session->Connect(scene);
            double clock = 0;
            auto nextFrame = [&] {
                store->WaitForShown();
                return session->BeforeFrame(scene, clock);
            };
            while (nextFrame()) {
                if (!session->paused()) scene.Frame(static_cast<float>(sc.frameTime));
                clock += sc.frameTime;
            }
            run.gameSeconds = scene.time.time;
            run.exitCode = session->Finish(scene);
        } else {
            run.error = "the game scene does not load";
        }
        scene.Quit();
    }
    engine::SaveStore::SetCurrent(nullptr);
    return run;
}

void BM_LevelSolution(benchmark::State& state, int map) {
    const std::string file = std::string(SLOPESHIFT_SCENARIOS_DIR) + "/levels/Map" + std::to_string(map) + ".json";
    const auto dataDir = std::filesystem::temp_directory_path() / ("level_solution_bench_" + std::to_string(map));
    double gameSeconds = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SolutionRun run = PlaySolution(file, dataDir);
        if (run.exitCode != 0) {
            state.SkipWithError(("the solution of Map" + std::to_string(map) + " did not win: " +
                                 (run.error.empty() ? "exit code " + std::to_string(run.exitCode) : run.error))
                                    .c_str());
            break;
        }
        gameSeconds += run.gameSeconds;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::remove_all(dataDir);
    // A map whose solution simulates slower than 30 game seconds per wall second is flagged.
    if (wall > 0 && gameSeconds / wall < 30) state.SetLabel("below 30x");
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["game_s"] = gameSeconds / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

const bool kRegistered = [] {
    // Every recorded solution, Map0 upwards until the first missing one.
    for (int map = 0;
         std::filesystem::exists(std::string(SLOPESHIFT_SCENARIOS_DIR) + "/levels/Map" + std::to_string(map) + ".json");
         ++map)
        benchmark::RegisterBenchmark(("LevelSolution/Map" + std::to_string(map)).c_str(), BM_LevelSolution, map)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

}  // namespace

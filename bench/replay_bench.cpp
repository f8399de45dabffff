// What recording runs and racing a ghost cost: the real game scene playing a map's recorded
// solution headless, timed per frame with neither, with the run recorder, and with the recorder
// and the ghost of a best run. Also the size of the recorded file per minute of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/replay/ghost.h"
#include "app/replay/run_recorder.h"
#include "app/scenario/scenario_session.h"
#include "base/zv_bootstrapper.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/save_store.h"
#include "engine/storage/save_store_flusher.h"

namespace {

// Plain builds no recorder at all. The other two modes both record, so the difference between them
// is the cost of the ghost.
enum class Mode { Plain, Recording, RecordingAndGhost };

struct Run {
    double seconds = 0;  // wall time spent in frames
    int frames = 0;
    double gameSeconds = 0;
    // Turns true at the first frame after which the racer holds a ghost, and stays true for the
    // rest of the run.
    bool ghost = false;
    // Stays empty in Plain mode and when the run ends before the recorder is closed.
    std::optional<replay::ReplayFolder::Stored> stored;
    std::string error;
};

// Plays the solution of Map0 on `dataDir` as `slopeshift --headless --scenario` does.
Run Play(const std::filesystem::path& dataDir, Mode mode) {
    Run run;
    // The override outlives this call, early returns included; BM_LevelFrame clears it after its
    // last run.
    engine::DataDirectory::SetOverride(dataDir.string());
    const std::string file = std::string(SLOPESHIFT_SCENARIOS_DIR) + "/levels/Map0.json";
    auto session = scenario::ScenarioSession::Open(file, "", "", run.error);
    if (!session || !session->scenario()) return run;
    const scenario::Scenario& sc = *session->scenario();
    std::unique_ptr<engine::SaveStore> store = engine::SaveStore::OpenDefault();
    engine::SaveStore::SetCurrent(store.get());
    if (session->Prepare(*store, run.error)) {
        // Scoped to this block, so the scene is gone before the store it used is detached and
        // destroyed.
        engine::Scene scene;
        scene.AddSystem(std::make_unique<engine::SaveStoreFlusher>(scene));
        // Seeded before the services and the game scene are built, so random draws made during
        // set-up also start from the scenario's seed.
        scene.random.Seed(sc.seed);
        // Declared after the scene it refers to, so it is destroyed first.
        std::optional<replay::RunRecorder> recorder;
        if (mode != Mode::Plain) recorder.emplace(scene, dataDir / "replays", sc.seed);
        game::ZVBootstrapper::ExecuteZVManager(scene);
        auto prefab = engine::Resources::LoadPrefab("Scenes/Game");
        scene.Instantiate(*prefab->root);
        session->Connect(scene);
        replay::GhostRacer* ghost = nullptr;
        if (recorder) recorder->Connect();
        if (mode == Mode::RecordingAndGhost)
            ghost = scene.AddSystem(std::make_unique<replay::GhostRacer>(scene, dataDir / "replays"));
        double clock = 0;
        // The clock advances by the scenario's fixed step, not by wall time, so a slow machine
        // plays the same run: with a step of 0.02, BeforeFrame sees 0, 0.02, 0.04 and so on.
        while (session->BeforeFrame(scene, clock)) {
            auto start = std::chrono::steady_clock::now();
            scene.Frame(static_cast<float>(sc.frameTime));
            // The interval spans scene.Frame alone; loading, BeforeFrame and the ghost check stay
            // out of the sum.
            run.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++run.frames;
            if (ghost && ghost->ghost()) run.ghost = true;
            clock += sc.frameTime;
        }
        run.gameSeconds = scene.time.time;
        if (session->Finish(scene) != 0) run.error = "the solution did not win";
        if (recorder) {
            recorder->Close();
            run.stored = recorder->lastStored();
        }
        scene.Quit();
    }
    // Detached while the store is still alive, since the local pointer destroys it on return.
    engine::SaveStore::SetCurrent(nullptr);
    return run;
}

void BM_LevelFrame(benchmark::State& state, Mode mode) {
    const auto dataDir = std::filesystem::temp_directory_path() / "replay_bench";
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // A first run leaves the best run the ghost races.
    if (mode == Mode::RecordingAndGhost) Play(dataDir, Mode::Recording);
    double seconds = 0, gameSeconds = 0, bytes = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        Run run = Play(dataDir, mode);
        if (!run.error.empty() || (mode == Mode::RecordingAndGhost && !run.ghost)) {
            state.SkipWithError(run.error.empty() ? "no ghost raced" : run.error.c_str());
            // Leaving here keeps the failed run out of the sums below.
            break;
        }
        seconds += run.seconds;
        frames += run.frames;
        gameSeconds += run.gameSeconds;
        if (run.stored && !run.stored->file.empty())
            bytes += static_cast<double>(std::filesystem::file_size(run.stored->file));
    }
    std::filesystem::remove_all(dataDir);
    engine::DataDirectory::SetOverride({});
    // Counts frame time only, unlike the benchmark's own time, which includes loading. For
    // example, 2 seconds over 10,000 frames give 200; with no frames the result is 0 instead of a
    // division by zero.
    state.counters["us_per_frame"] = frames ? seconds * 1e6 / static_cast<double>(frames) : 0;
    // Scaled by game time, not wall time: 30,000 bytes over 90 game seconds give 20,000 per
    // minute.
    if (mode != Mode::Plain && gameSeconds > 0) state.counters["file_bytes_per_minute"] = bytes * 60 / gameSeconds;
}

BENCHMARK_CAPTURE(BM_LevelFrame, Plain, Mode::Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, Recording, Mode::Recording)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_LevelFrame, RecordingAndGhost, Mode::RecordingAndGhost)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// slopeshift: starts the services hub and the game scene, then runs the frame loop. Until the
// windowed game exists, every run is headless: a fixed frame time and a seeded generator.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "core/zv_bootstrapper.h"
#include "engine/app_info.h"
#include "engine/build_info.h"
#include "engine/data_directory.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/save_store.h"
#include "engine/save_store_flusher.h"
#include "engine/scene.h"

int main(int argc, char** argv) {
    CLI::App app{"Slopeshift, a side-view physics driving game"};
    bool headless = true;
    bool dev = false;
    int frames = 600;
    unsigned seed = 12345;
    float frameTime = 1.0f / 60.0f;
    std::string resources;
    std::string dataDir;
    app.add_flag("--headless", headless, "Run without a window (the only mode for now)");
    app.add_flag("--dev", dev, "Development switches: test-build logging");
    app.add_option("--frames", frames, "Frames to run before quitting")->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Seed of the game's random generator");
    app.add_option("--frame-time", frameTime, "Seconds per frame")->check(CLI::PositiveNumber);
    app.add_option("--resources", resources, "Folder of the game's resources");
    app.add_option("--data-dir", dataDir, "Folder of the player's saved data");
    CLI11_PARSE(app, argc, argv);

    if (dev) engine::SetDevelopmentSwitch(true);
    if (!resources.empty()) engine::Resources::SetRoot(resources);
    if (!dataDir.empty()) engine::DataDirectory::SetOverride(dataDir);
    engine::AppInfo::SetRecordOpenedURLs(headless);

    // Declared before the scene so that it outlives it: the last hooks still write to it.
    std::unique_ptr<engine::SaveStore> store = engine::SaveStore::OpenDefault();
    engine::SaveStore::SetCurrent(store.get());
    engine::Scene scene;
    scene.AddSystem(std::make_unique<engine::SaveStoreFlusher>(scene));
    scene.random.Seed(seed);
    game::ZVBootstrapper::ExecuteZVManager(scene);
    if (engine::Resources::Exists("Scenes/Game")) {
        if (auto gameScene = engine::Resources::LoadPrefab("Scenes/Game")) scene.Instantiate(*gameScene->root);
    } else {
        engine::Log::Warning("no game scene yet (Scenes/Game): running the services hub alone");
    }
    for (int i = 0; i < frames; ++i) scene.Frame(frameTime);
    std::printf("ran %d frames (%.2f s of game time), %zu live components\n", frames, scene.time.time,
                scene.liveComponentCount());
    scene.Quit();
    return 0;
}

#pragma once
// The shipped game scene for benchmarks, started headless as the app does, on one map, with a
// memory-only save store and a temporary data folder (never the player's own).
#include <filesystem>

#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"

namespace bench {

class ShippedGame {
public:
    // Starts on map `map` (its level stored as the current one) and runs the first frame: the
    // game is Home with that map loaded. `ok()` is false when the game scene does not load.
    explicit ShippedGame(int map);
    ~ShippedGame();
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    bool ok() const { return _root != nullptr; }
    // Taps the home screen's play button; true when the game is then Playing.
    bool Play();
    void Frames(int n, float dt = 0.02f);
    engine::Scene& scene() { return *_scene; }

    // Maps shipped in the resources folder, Map0 upwards until the first missing one.
    static int ShippedMapCount();

private:
    std::filesystem::path _dataDir;
    engine::SaveStore _store;
    engine::SaveStore* _previous = nullptr;
    std::unique_ptr<engine::Scene> _scene;
    engine::SceneObject* _root = nullptr;
};

}  // namespace bench

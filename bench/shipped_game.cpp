/*
 * Brings up the game scene on a chosen map in a throwaway environment, then lets a benchmark press
 * play and step frames. The constructor redirects the data folder and the current save store
 * before the scene exists. The destructor ends the scene first and only then puts the store and
 * folder back, so teardown still runs against the temporary ones.
 */
#include "shipped_game.h"

#include <string>

#include "base/zv_bootstrapper.h"
#include "engine/audio/audio_device.h"
#include "engine/common/log.h"
#include "engine/resources/resources.h"
#include "engine/storage/data_directory.h"
#include "engine/ui/button.h"
#include "flow/game.h"
#include "screens/menu_home.h"

namespace bench {

ShippedGame::ShippedGame(int map)
    : _dataDir(std::filesystem::temp_directory_path() / ("slopeshift_bench_" + std::to_string(map))) {
    engine::Log::SetEcho(false);
    engine::AudioDevice::SetHeadless(true);  // as the game runs with --headless
    std::filesystem::remove_all(_dataDir);
    std::filesystem::create_directories(_dataDir);
    engine::DataDirectory::SetOverride(_dataDir);
    _previous = engine::SaveStore::SetCurrent(&_store);
    // The stored number is one above the map's index: map 0 is written as 1.
    _store.SetInt("LEVEL1", map + 1);
    _scene = std::make_unique<engine::Scene>();
    game::ZVBootstrapper::ExecuteZVManager(*_scene);
    if (auto prefab = engine::Resources::LoadPrefab("Scenes/Game")) _root = _scene->Instantiate(*prefab->root);
    if (_root) _scene->Frame(0.02f);
}

ShippedGame::~ShippedGame() {
    _scene->Quit();
    _scene.reset();
    engine::SaveStore::SetCurrent(_previous);
    engine::DataDirectory::SetOverride({});
    std::filesystem::remove_all(_dataDir);
}

// A missing link between the game instance and the button gives false, with nothing clicked.
bool ShippedGame::Play() {
    game::Game* g = game::Game::instance.get();
    game::MenuHome* home = g ? g->menuHome.get() : nullptr;
    engine::Button* play = home ? home->bPlay.get() : nullptr;
    if (!play) return false;
    play->Click();
    Frames(2);
    return g->state() == game::Game::States::Playing;
}

void ShippedGame::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) _scene->Frame(dt);
}

// With Map0, Map1 and Map3 present the answer is 2, since counting stops at the gap.
int ShippedGame::ShippedMapCount() {
    int n = 0;
    while (std::filesystem::exists(std::string(SLOPESHIFT_ASSETS_DIR) + "/Resources/Maps/Map" + std::to_string(n) +
                                   ".json"))
        ++n;
    return n;
}

}  // namespace bench

#pragma once
// A small whole game for the flow tests: three maps (spawn points at x = 5, 15, 25, finish
// triggers 4 m further on, no ground), a selector
// template, three vehicles of two skins each (vehicles "Car", "Drone", "Jet"), the screens with
// their buttons, the carousel, the camera and a services hub, loaded from JSON templates the way
// the app loads the real game scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/temp_resources.h"
#include "flow/game.h"
#include "flow/map.h"

namespace engine {
class Button;
}

namespace game_testing {

// Starts the shipped game as the app does: the services hub, then "Scenes/Game" cloned live.
// Returns the scene's root, or null when the scene template cannot be loaded.
engine::SceneObject* StartShippedGame(engine::Scene& scene);

// Records what a scenario needs to see in order: "<label>:create", ":enable", ":disable",
// ":start", ":destroy"; test code adds its own entries.
std::vector<std::string>& FlowJournal();

// Runs a test's callback when its object is enabled.
class EnableProbe : public engine::Component {
public:
    std::function<void()> onEnable;
    void OnEnable() override {
        if (onEnable) onEnable();
    }
};

class GameSceneTest : public ::testing::Test {
protected:
    GameSceneTest();
    ~GameSceneTest() override;

    // Clones the game scene (its creation steps run); the first frame is left to the test.
    engine::SceneObject* Load();
    // Load, then one frame: the game is Home with its first map's vehicles placed.
    engine::SceneObject* Start();
    void Frame(int n = 1);
    void Click(const std::string& path);
    engine::SceneObject* Find(const std::string& path) const;
    game::Game* game() const;
    game::Map* map() const;
    engine::SceneObject* playerObject() const;
    int level() const;

    FreshSaveStore saves;
    TempResources folder;
    std::unique_ptr<engine::Scene> scene;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* hub = nullptr;
};

}  // namespace game_testing

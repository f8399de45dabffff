#include <gtest/gtest.h>

#include "flow/game_scene_fixture.h"

#include "base/zv_bootstrapper.h"
#include "engine/common/log.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/temp_folder.h"
#include "engine/ui/button.h"
#include "flow/game.h"
#include "flow/map.h"
#include "flow/resources_manager.h"
#include "level/car_trigger.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"
#include "vehicles/vehicle_selector.h"

using namespace engine;
using States = game::Game::States;

namespace {

// The authored game scene as the app starts it: the hub first, then the scene; the player can
// play the first map and come back home to a fresh clone of it.
TEST(GameSceneContentTest, TheAuthoredSceneStartsHomeAndPlaysTheFirstMap) {
    FreshSaveStore saves;
    LogCapture log;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
    for (const auto& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
    auto* g = root->GetComponent<game::Game>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->state(), States::Home);
    ASSERT_NE(g->map(), nullptr);
    EXPECT_EQ(g->map()->gameObject()->name, "Map0(Clone)");
    for (const char* widget : {"Canvas/MenuHome/bPlay", "Canvas/MenuGame/bBack", "Canvas/MenuWin/bNext",
                               "Canvas/MenuLose/bRetry", "Canvas/vehicleCarousel"})
        EXPECT_NE(root->Find(widget), nullptr) << widget;
    // The whole catalogue in the carousel, panels named after the vehicles; the car shown at the
    // spawn point with its pedals.
    for (const char* panel : {"Car", "Drone", "JetSki", "Helicopter", "ForkLift"})
        EXPECT_NE(root->Find(std::string("Canvas/vehicleCarousel/Content/") + panel), nullptr) << panel;
    game::VehicleSelector* selector = game::ZVBehaviour::PLAYER->vehicleSelector();
    ASSERT_TRUE(selector && selector->activeVehicle());
    Vec3 spawn = g->map()->spawnpoint->transform().position();
    EXPECT_NEAR(selector->activeVehicle()->transform().position().x, spawn.x, 0.5f);
    EXPECT_TRUE(root->Find("Canvas/VehicleHUD/CarHUD")->activeInHierarchy());
    root->Find("Canvas/MenuHome/bPlay")->GetComponent<Button>()->Click();
    EXPECT_EQ(g->state(), States::Playing);
    EXPECT_TRUE(root->Find("Canvas/MenuGame")->activeInHierarchy());
    EXPECT_FALSE(root->Find("Canvas/MenuHome")->activeInHierarchy());
    scene.Frame(0.02f);
    // The back and duplicate buttons wait for the first input of the life.
    EXPECT_FALSE(root->Find("Canvas/MenuGame/bBack")->activeSelf());
    root->Find("Player")->GetComponent<game::PlayerInput>()->input = {1, 0};
    scene.Frame(0.02f);
    EXPECT_TRUE(root->Find("Canvas/MenuGame/bBack")->activeSelf());
    EXPECT_TRUE(root->Find("Canvas/MenuGame/bDuplicate")->activeSelf());
    EXPECT_FALSE(root->Find("Canvas/vehicleCarousel")->activeSelf());
    game::Map* played = g->map();
    root->Find("Canvas/MenuGame/bBack")->GetComponent<Button>()->Click();
    EXPECT_EQ(g->state(), States::Home);
    EXPECT_NE(g->map(), played);
    EXPECT_EQ(g->map()->gameObject()->name, "Map0(Clone)");
    // The next life starts with the carousel back.
    scene.Frame(0.02f);
    EXPECT_TRUE(root->Find("Canvas/vehicleCarousel")->activeSelf());
}

// The maps' kill zones reach the game through the scene reference "/Game#Game": cloned into the
// shipped game every map's zones point at the live Game, and a vehicle in one loses the level.
TEST(GameSceneContentTest, EveryMapsKillZonesCallTheLiveGamesLose) {
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    scene.Frame(0.02f);
    auto* g = root->GetComponent<game::Game>();
    ASSERT_NE(g, nullptr);
    LogCapture log;
    for (int i = 0; i < game::ResourcesManager::CountMapTemplates(); ++i) {
        auto prefab = Resources::LoadPrefab("Maps/Map" + std::to_string(i));
        ASSERT_TRUE(prefab);
        SceneObject* map = scene.Instantiate(*prefab->root, root);
        ASSERT_NE(map, nullptr);
        SceneObject* zones = map->Find("KillZones");
        ASSERT_TRUE(zones && zones->childCount() > 0) << i;
        for (auto* trigger : zones->GetComponentsInChildren<game::CarTrigger>(true)) {
            ASSERT_EQ(trigger->onCarTrigger.persistentCalls.size(), 1u) << trigger->gameObject()->Path();
            const auto& call = trigger->onCarTrigger.persistentCalls[0];
            EXPECT_EQ(call.operation, "Lose");
            EXPECT_EQ(call.target.object(), g) << trigger->gameObject()->Path();
        }
        scene.Destroy(map);
    }
    scene.Frame(0.02f);
    root->Find("Canvas/MenuHome/bPlay")->GetComponent<Button>()->Click();
    ASSERT_EQ(g->state(), States::Playing);
    g->map()
        ->gameObject()
        ->Find("KillZones/Zone0")
        ->GetComponent<game::CarTrigger>()
        ->RaiseEvent(game::ZVBehaviour::PLAYER->vehicleSelector()->activeVehicle());
    EXPECT_EQ(g->state(), States::Lose);
    for (const auto& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace

namespace {

// The home screen tells the player once per run when progress cannot be saved, and not at all
// while it can.
TEST(GameSceneContentTest, TheHomeScreenTellsOnceWhenProgressCannotBeSaved) {
    TempFolder folder;
    for (bool canSave : {false, true}) {
        SCOPED_TRACE(canSave ? "saving" : "memory only");
        SaveStore onDisk(folder / "save.sqlite");
        FreshSaveStore memoryOnly;
        if (canSave) SaveStore::SetCurrent(&onDisk);
        ASSERT_EQ(SaveStore::Current().CanSave(), canSave);
        Scene scene;
        SceneObject* root = game_testing::StartShippedGame(scene);
        ASSERT_NE(root, nullptr);
        scene.Frame(0.02f);
        SceneObject* notice = root->Find("Canvas/MenuHome/SaveNotice");
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->activeInHierarchy(), !canSave);
        auto* g = root->GetComponent<game::Game>();
        g->set_state(States::Playing);
        scene.Frame(0.02f);
        g->set_state(States::Home);
        for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
        EXPECT_FALSE(notice->activeInHierarchy());  // told once
        scene.Quit();
    }
}

}  // namespace

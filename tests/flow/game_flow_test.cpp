#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/resources/json_prefetch.h"
#include "flow/game.h"
#include "flow/map.h"
#include "flow/resources_manager.h"
#include "game_scene_fixture.h"
#include "services/zv_manager.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"

using namespace engine;
using game::Game;
using game_testing::FlowJournal;
using game_testing::GameSceneTest;
using States = game::Game::States;
using ::testing::Contains;
using ::testing::ElementsAre;

namespace {

// Only entries of the screens, the maps, the first vehicle and the test's own markers.
std::vector<std::string> FlowOnly() {
    std::vector<std::string> out;
    for (const auto& e : FlowJournal())
        for (const char* prefix : {"Menu", "map", "event", "CarRed"})
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

class GameFlowTest : public GameSceneTest {
protected:
    void Play() { Click("Canvas/MenuHome/bPlay"); }
    zorvan::kitbag::ZVManager* hubManager() const { return hub->GetComponent<zorvan::kitbag::ZVManager>(); }
    int selectorCount() const {
        int n = 0;
        for (const auto& c : playerObject()->children())
            if (!c->destroyRequested() && c->GetComponent<game::VehicleSelector>()) ++n;
        return n;
    }
};

TEST_F(GameFlowTest, StartShowsHomeClonesTheMapAndPlacesVehiclesOnlyWhenTheMapStarts) {
    Load();
    Game* g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Game::instance.get(), g);
    EXPECT_EQ(game::ZVBehaviour::GAME.get(), g);
    g->onStateChange.AddListener([&](States s) {
        FlowJournal().push_back("event:" + std::to_string(static_cast<int>(s)) + (g->map() ? ":map" : ":nomap"));
    });
    FlowJournal().clear();
    Frame();
    EXPECT_EQ(g->state(), States::Home);
    // The event first (no map yet), the screens hidden then home shown, the clone; the vehicles
    // only when the map itself starts.
    // The first vehicle is cloned shown, hidden with the others, then shown by the first switch.
    EXPECT_THAT(FlowOnly(),
                ElementsAre("event:1:nomap", "MenuHome:disable", "MenuGame:disable", "MenuHome:enable", "map0:create",
                            "map0:enable", "MenuHome:start", "map0:start", "CarRed:create", "CarRed:enable",
                            "CarRed:disable", "CarRed:enable", "CarRed:start"));
    ASSERT_NE(g->map(), nullptr);
    EXPECT_EQ(g->map()->gameObject()->parent(), root);
    EXPECT_EQ(g->map()->gameObject()->name, "Map0(Clone)");
    EXPECT_EQ(selectorCount(), 1);
}

TEST_F(GameFlowTest, WinAndLoseAreIgnoredOutsidePlaying) {
    Start();
    Game* g = game();
    g->Win();
    g->Lose();
    EXPECT_EQ(g->state(), States::Home);
    Play();
    ASSERT_EQ(g->state(), States::Playing);
    g->Lose();
    EXPECT_EQ(g->state(), States::Lose);
    // A second finish, or a win behind the lose screen: nothing changes.
    g->Win();
    g->Lose();
    EXPECT_EQ(g->state(), States::Lose);
    EXPECT_EQ(level(), 1);
    // Writing the current state again raises nothing.
    int events = 0;
    g->onStateChange.AddListener([&](States) { ++events; });
    g->set_state(States::Lose);
    EXPECT_EQ(events, 0);
}

TEST_F(GameFlowTest, AWinReportsAndAdvancesTheLevelBeforeTheWinScreenThenNextPlaysTheNextMap) {
    Start();
    Game* g = game();
    Play();
    Frame();
    EXPECT_TRUE(hubManager()->HasGameStarted);
    int levelOnEvent = 0, levelOnScreen = 0;
    bool reportedBeforeScreen = false;
    g->onStateChange.AddListener([&](States s) {
        if (s == States::Win) levelOnEvent = level();
    });
    Find("Canvas/MenuWin")->AddComponent<game_testing::EnableProbe>()->onEnable = [&] {
        levelOnScreen = level();
        reportedBeforeScreen = !hubManager()->HasGameStarted;
    };
    game::Map* first = map();
    g->Win();
    EXPECT_EQ(g->state(), States::Win);
    EXPECT_EQ(levelOnEvent, 1);
    EXPECT_EQ(levelOnScreen, 2);
    EXPECT_TRUE(reportedBeforeScreen);
    EXPECT_EQ(game::ZVBehaviour::RESOURCESMANAGER->mapLast(), nullptr);
    Frame();
    Click("Canvas/MenuWin/bNext");
    EXPECT_EQ(g->state(), States::Home);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->gameObject()->name, "Map1(Clone)");
    EXPECT_NE(map(), first);
    // The old map lives until the end of the frame, beside the new one.
    engine::Ref<SceneObject> old(first->gameObject());
    EXPECT_TRUE(old && old->destroyRequested());
    std::weak_ptr<engine::Asset> oldTemplate = engine::Resources::FindCached("Maps/Map0");
    ASSERT_FALSE(oldTemplate.expired());
    Frame();
    EXPECT_FALSE(old);
    EXPECT_EQ(root->Find("Map0(Clone)"), nullptr);
    EXPECT_NE(root->Find("Map1(Clone)"), nullptr);
    // The last level's template is released once the next level runs (on the frame after the
    // one that places it, which already holds the swap).
    Frame();
    EXPECT_TRUE(oldTemplate.expired());
}

// The next map is read on a worker at the win, built and copied under the win screen, and so are
// the next life's vehicles; Next places those copies, which run as fresh clones do.
TEST_F(GameFlowTest, UnderTheWinScreenTheNextMapIsMadeReadyAndNextPlacesIt) {
    Start();
    Play();
    Frame();
    engine::Resources::UnloadUnusedAssets();
    ASSERT_FALSE(engine::Resources::FindCached("Maps/Map1"));
    game()->Win();
    engine::JsonPrefetch::Get().WaitIdle();
    folder.Remove("Maps/Map1.json");  // fetched already: the load no longer needs the file
    Frame(10);
    EXPECT_TRUE(engine::Resources::FindCached("Maps/Map1")) << "built under the win screen";
    game::Player* player = game::ZVBehaviour::PLAYER.get();
    EXPECT_EQ(player->preparedVehicles(), 1) << "the one unlocked vehicle";
    ASSERT_TRUE(Find("Canvas/MenuWin/bNext"));
    Click("Canvas/MenuWin/bNext");
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->gameObject()->name, "Map1(Clone)");
    EXPECT_TRUE(map()->gameObject()->activeInHierarchy());
    Frame();
    EXPECT_EQ(player->preparedVehicles(), 0) << "taken by the map's respawn";
    ASSERT_TRUE(player->vehicleSelector() && player->vehicleSelector()->activeVehicle());
    EXPECT_EQ(player->vehicleSelector()->activeVehicle()->gameObject()->name, "CarRed(Clone)");
    EXPECT_TRUE(player->vehicleSelector()->activeVehicle()->gameObject()->activeInHierarchy());
    Play();
    EXPECT_EQ(game()->state(), States::Playing);
}

// Under the lose screen the same map and the vehicles of the next life are copied ahead, and
// Retry places those copies.
TEST_F(GameFlowTest, UnderTheLoseScreenTheSameMapIsMadeReadyAndRetryPlacesIt) {
    Start();
    Play();
    Frame();
    game()->Lose();
    EXPECT_EQ(game()->preparedMap(), nullptr) << "nothing copied on the frame that loses";
    Frame(10);
    const engine::SceneObject* prepared = game()->preparedMap();
    ASSERT_NE(prepared, nullptr);
    game::Player* player = game::ZVBehaviour::PLAYER.get();
    EXPECT_EQ(player->preparedVehicles(), 1) << "the one unlocked vehicle";
    Click("Canvas/MenuLose/bRetry");
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(map()->gameObject(), prepared);
    EXPECT_EQ(map()->gameObject()->name, "Map0(Clone)");
    EXPECT_EQ(game()->preparedMap(), nullptr);
    Frame();
    EXPECT_EQ(player->preparedVehicles(), 0) << "taken by the map's respawn";
    Play();
    EXPECT_EQ(game()->state(), States::Playing);
    EXPECT_EQ(level(), 1);
}

TEST_F(GameFlowTest, TheFinishTriggerWinsOnlyWhilePlaying) {
    Start();
    game::VehicleSelector* selector = game::ZVBehaviour::PLAYER->vehicleSelector();
    ASSERT_TRUE(selector && selector->activeVehicle());
    SceneObject* car = selector->activeVehicle()->gameObject();
    auto enterFinish = [&] {
        car->transform().SetPosition({9, 4, 0});
        Frame(2);
        car->transform().SetPosition({0, 4, 0});
        Frame(2);
    };
    enterFinish();
    EXPECT_EQ(game()->state(), States::Home);
    Play();
    enterFinish();
    EXPECT_EQ(game()->state(), States::Win);
    EXPECT_EQ(level(), 2);
}

TEST_F(GameFlowTest, RetryAndBackReplayAFreshCloneOfTheSameMapAndBackReportsNothing) {
    Start();
    Game* g = game();
    struct Route {
        const char* name;
        std::function<void()> end;
        bool finishReported;  // by the time Home is entered
    };
    std::vector<Route> routes = {
        {"retry after a loss",
         [&] {
             g->Lose();
             Frame();
             Click("Canvas/MenuLose/bRetry");
         },
         true},
        {"back during the level", [&] { Click("Canvas/MenuGame/bBack"); }, false},
    };
    for (const Route& route : routes) {
        Play();
        Frame();
        ASSERT_EQ(g->state(), States::Playing) << route.name;
        EXPECT_TRUE(hubManager()->HasGameStarted);
        bool finishReported = false;
        g->onStateChange.AddListener([&](States s) {
            if (s == States::Home) finishReported = !hubManager()->HasGameStarted;
        });
        game::Map* before = map();
        route.end();
        EXPECT_EQ(g->state(), States::Home) << route.name;
        ASSERT_NE(map(), nullptr);
        EXPECT_NE(map(), before) << route.name;
        EXPECT_EQ(map()->gameObject()->name, "Map0(Clone)") << route.name;
        EXPECT_EQ(level(), 1);
        EXPECT_EQ(finishReported, route.finishReported) << route.name;
        Frame();
    }
}

TEST_F(GameFlowTest, HomeSubscribersStillSeeThePreviousMap) {
    Start();
    Game* g = game();
    Play();
    Frame();
    game::Map* seen = nullptr;
    game::Map* playing = map();
    g->onStateChange.AddListener([&](States s) {
        if (s == States::Home) seen = g->map();
    });
    Click("Canvas/MenuGame/bBack");
    EXPECT_EQ(seen, playing);
    EXPECT_NE(map(), playing);
}

TEST_F(GameFlowTest, SpaceRespawnsInEveryStateAndLeavesTheDrivenVehicleBehind) {
    Start();
    Input& input = Input::Of(*scene);
    for (int expected : {2, 3}) {
        input.PressKey(Key::Space);
        Frame();
        input.ReleaseKey(Key::Space);
        Frame();
        // Every selector stays: the old ones carry their abandoned vehicles.
        EXPECT_EQ(playerObject()->childCount(), expected);
        EXPECT_EQ(selectorCount(), 1);
    }
    Play();
    input.PressKey(Key::Space);
    Frame();
    EXPECT_EQ(playerObject()->childCount(), 4);
}

TEST_F(GameFlowTest, RespawnOnAStaleMapUsesTheCurrentMapsSpawnPoint) {
    Start();
    game::Map* stale = map();
    // Home again with a won level: the next map (spawn x = 15) replaces the first one.
    Play();
    game()->Win();
    Frame();  // the win screen wires its button when it first runs
    Click("Canvas/MenuWin/bNext");
    ASSERT_NE(map(), stale);
    stale->RespawnPlayer();
    game::VehicleSelector* selector = game::ZVBehaviour::PLAYER->vehicleSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_FLOAT_EQ(selector->transform().position().x, 15);
    EXPECT_FLOAT_EQ(selector->transform().position().y, 2);
}

TEST_F(GameFlowTest, ASecondGameRemovesItselfAndLeavesTheFirstRegistered) {
    Start();
    Game* first = game();
    LogCapture log;
    SceneObject* other = scene->CreateObject("Other");
    auto* second = other->AddComponent<Game>();
    Frame();
    EXPECT_EQ(Game::instance.get(), first);
    EXPECT_EQ(game::ZVBehaviour::GAME.get(), first);
    EXPECT_EQ(other->GetComponent<Game>(), nullptr);
    (void)second;
    EXPECT_EQ(first->state(), States::Home);
}

}  // namespace

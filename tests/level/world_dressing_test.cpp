// The world's look is drawing only: a dressed map has the same colliders and bodies as the bare
// one, and the game plays the same, step for step, with its theme or without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/zv_bootstrapper.h"
#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/reflection/clone.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/decor_layer.h"
#include "engine/render/ground_renderer.h"
#include "engine/render/hazard_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/water_renderer.h"
#include "engine/render/world_backdrop.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/storage/data_directory.h"
#include "engine/temp_folder.h"
#include "engine/ui/button.h"
#include "flow/game.h"
#include "flow/map.h"
#include "flow/resources_manager.h"
#include "level/car_trigger.h"
#include "level/collider_creator.h"
#include "screens/menu_home.h"

using namespace engine;

namespace {

// Takes the theme off a map's template while it lives (clones made meanwhile are bare).
class BareMap {
public:
    explicit BareMap(const std::string& path) : _prefab(Resources::LoadPrefab(path)) {
        if (auto* map = _prefab ? _prefab->root->GetComponent<game::Map>() : nullptr) {
            _map = map;
            _theme = map->theme;
            map->theme = nullptr;
        }
    }
    ~BareMap() {
        if (_map) _map->theme = _theme;
    }
    bool ok() const { return _map && _theme; }

private:
    std::shared_ptr<Prefab> _prefab;
    game::Map* _map = nullptr;
    std::shared_ptr<WorldTheme> _theme;
};

template <class T> int Count(SceneObject& root) {
    return static_cast<int>(root.GetComponentsInChildren<T>(true).size());
}

TEST(WorldDressingTest, EveryShippedMapIsDressedWithRenderersOnly) {
    Log::SetEcho(false);
    int maps = game::ResourcesManager::CountMapTemplates();
    ASSERT_GE(maps, 11);
    for (int i = 0; i < maps; ++i) {
        std::string path = "Maps/Map" + std::to_string(i);
        SCOPED_TRACE(path);
        Scene dressedScene, bareScene;
        SceneObject* dressed = dressedScene.Instantiate(*Resources::LoadPrefab(path)->root);
        SceneObject* bare = nullptr;
        {
            BareMap without(path);
            ASSERT_TRUE(without.ok()) << "every shipped map names a theme";
            bare = bareScene.Instantiate(*Resources::LoadPrefab(path)->root);
        }
        for (int f = 0; f < 10; ++f) {
            dressedScene.Frame(0.02f);
            bareScene.Frame(0.02f);
        }
        EXPECT_EQ(Count<Collider2D>(*dressed), Count<Collider2D>(*bare));
        EXPECT_EQ(Count<RigidBody2D>(*dressed), Count<RigidBody2D>(*bare));
        EXPECT_EQ(Count<GroundRenderer>(*bare), 0);

        ASSERT_EQ(Count<WorldBackdrop>(*dressed), 1);
        const auto& theme = *dressed->GetComponent<game::Map>()->theme;
        for (auto* creator : dressed->GetComponentsInChildren<game::ColliderCreator>()) {
            auto* ground = creator->GetComponent<GroundRenderer>();
            ASSERT_TRUE(ground && ground->isActiveAndEnabled()) << creator->gameObject()->Path();
            EXPECT_FALSE(creator->GetComponent<MeshRenderer>()->enabled()) << "drawn once, in bands";
            const GroundStyle& want = creator->roadType == game::RoadType::ice ? theme.ice
                : creator->roadType == game::RoadType::sand                    ? theme.sand
                                                                               : theme.ground;
            EXPECT_EQ(ground->style.surface, want.surface) << creator->gameObject()->Path();
        }
        for (auto* trigger : dressed->GetComponentsInChildren<game::CarTrigger>()) {
            bool kills = false;
            for (const auto& call : trigger->onCarTrigger.persistentCalls) kills |= call.operation == "Lose";
            EXPECT_EQ(trigger->GetComponent<HazardRenderer>() != nullptr, kills) << trigger->gameObject()->Path();
        }
        auto* decor = dressed->GetComponentInChildren<DecorLayer>();
        ASSERT_TRUE(decor);
        EXPECT_FALSE(decor->items.empty());
    }
}

// The next level is dressed on its copy before it goes live (under the win screen): it must look
// exactly as a map dressed when it first runs, and is not dressed a second time when it starts.
TEST(WorldDressingTest, AMapDressedBeforeItGoesLiveLooksAsOneDressedLive) {
    Log::SetEcho(false);
    const int maps = game::ResourcesManager::CountMapTemplates();
    for (int i = 0; i < maps; ++i) {
        const std::string path = "Maps/Map" + std::to_string(i);
        SCOPED_TRACE(path);
        auto prefab = Resources::LoadPrefab(path);
        ASSERT_TRUE(prefab);
        Scene liveScene, aheadScene;
        SceneObject* live = liveScene.Instantiate(*prefab->root);
        auto copy = CloneTree(*prefab->root);
        copy->GetComponent<game::Map>()->Dress();
        SceneObject* ahead = aheadScene.Adopt(std::move(copy));
        for (int f = 0; f < 3; ++f) {
            liveScene.Frame(0.02f);
            aheadScene.Frame(0.02f);
        }
        EXPECT_EQ(Count<WorldBackdrop>(*ahead), 1);
        EXPECT_EQ(Count<GroundRenderer>(*ahead), Count<GroundRenderer>(*live));
        EXPECT_EQ(Count<WaterRenderer>(*ahead), Count<WaterRenderer>(*live));
        EXPECT_EQ(Count<HazardRenderer>(*ahead), Count<HazardRenderer>(*live));
        auto* want = live->GetComponentInChildren<DecorLayer>();
        auto* got = ahead->GetComponentInChildren<DecorLayer>();
        ASSERT_TRUE(want && got);
        ASSERT_EQ(got->items.size(), want->items.size());
        for (size_t k = 0; k < want->items.size(); ++k) {
            EXPECT_EQ(got->items[k].sprite, want->items[k].sprite) << k;
            EXPECT_FLOAT_EQ(got->items[k].position.x, want->items[k].position.x) << k;
            EXPECT_FLOAT_EQ(got->items[k].position.y, want->items[k].position.y) << k;
        }
    }
}

// Ground is drawn down past its mesh only where nothing lies under it: a roof over a tunnel or a
// ledge over the road ends where its mesh does (else it would cover the way under it), the ground
// the road runs on reaches down. A kill zone at the bottom of a pit gets a floor under it, so a
// fall into the pit never shows the sky under the level.
TEST(WorldDressingTest, OnlyTheLowestGroundReachesDownAndPitsHaveAFloor) {
    Log::SetEcho(false);
    struct Case {
        const char* map;
        std::vector<const char*> ending;  // pieces that end where their mesh does
        std::vector<const char*> reaching;  // pieces drawn down by the theme's reach
        int pitFloors;
    } cases[] = {
        {"Maps/Map21", {"Ground/Roof"}, {"Ground/Start", "Ground/Far"}, 1},
        {"Maps/Map29", {"Ground/Roof"}, {"Ground/Start"}, -1},
        {"Maps/Map5", {}, {"Ground/Start", "Ground/Ledge", "Ground/High"}, 2},  // two pits
        {"Maps/Map0", {}, {"Ground/Road"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        Scene scene;
        SceneObject* map = scene.Instantiate(*Resources::LoadPrefab(c.map)->root);
        ASSERT_NE(map, nullptr);
        scene.Frame(0.02f);
        const float reach = map->GetComponent<game::Map>()->theme->groundReach;
        ASSERT_GT(reach, 0);
        for (const char* piece : c.ending) {
            SceneObject* o = map->Find(piece);
            ASSERT_NE(o, nullptr) << piece;
            EXPECT_EQ(o->GetComponent<GroundRenderer>()->reach, 0) << piece;
        }
        for (const char* piece : c.reaching) {
            SceneObject* o = map->Find(piece);
            ASSERT_NE(o, nullptr) << piece;
            EXPECT_EQ(o->GetComponent<GroundRenderer>()->reach, reach) << piece;
        }
        int floors = 0;
        for (auto* ground : map->GetComponentsInChildren<GroundRenderer>()) {
            if (ground->gameObject()->name != "PitFloor") continue;
            ++floors;
            EXPECT_EQ(ground->reach, reach);
            EXPECT_FALSE(ground->GetComponent<Collider2D>()) << "drawing only";
        }
        if (c.pitFloors >= 0) { EXPECT_EQ(floors, c.pitFloors); }
    }
}

// The shipped game on one level, driven right for 8 s; a fingerprint of every body's state after
// each frame, the states the game went through, and where the decor stood.
struct DriveRecord {
    std::vector<uint64_t> prints;
    std::vector<int> states;
    std::vector<float> decorX;
};

DriveRecord Drive(int level) {
    DriveRecord run;
    TempFolder folder;
    FreshSaveStore saves;
    DataDirectory::SetOverride(folder.path());
    saves.store.SetInt("LEVEL1", level);
    {
        Scene scene;
        scene.random.Seed(5);
        game::ZVBootstrapper::ExecuteZVManager(scene);
        auto prefab = Resources::LoadPrefab("Scenes/Game");
        EXPECT_TRUE(prefab && scene.Instantiate(*prefab->root));
        scene.Frame(0.02f);
        game::Game* g = game::Game::instance.get();
        EXPECT_TRUE(g && g->menuHome && g->menuHome->bPlay);
        if (g && g->menuHome && g->menuHome->bPlay) {
            if (auto* decor = g->map() ? g->map()->gameObject()->GetComponentInChildren<DecorLayer>() : nullptr)
                for (const auto& item : decor->items) run.decorX.push_back(item.position.x);
            g->menuHome->bPlay->Click();
            Input::Of(scene).SetAxisOverride("Horizontal", 1);
            for (int f = 0; f < 400; ++f) {
                scene.Frame(0.02f);
                uint64_t h = 1469598103934665603ull;
                auto mix = [&](const void* p, size_t n) {
                    for (size_t k = 0; k < n; ++k) h = (h ^ static_cast<const uint8_t*>(p)[k]) * 1099511628211ull;
                };
                for (const auto& root : scene.roots())
                    for (auto* body : root->GetComponentsInChildren<RigidBody2D>()) {
                        Vec2 p = body->position(), v = body->velocity();
                        float a = body->rotation();
                        mix(&p, sizeof p);
                        mix(&v, sizeof v);
                        mix(&a, sizeof a);
                    }
                run.prints.push_back(h);
                run.states.push_back(static_cast<int>(g->state()));
            }
        }
        scene.Quit();
    }
    DataDirectory::SetOverride({});
    return run;
}

TEST(WorldDressingTest, ADressedLevelPlaysStepForStepAsTheBareOne) {
    Log::SetEcho(false);
    // A plain road, the spike pit and the water level (whose decor stands on its far bank).
    const std::pair<int, bool> levels[] = {{1, true}, {9, true}, {11, false}};
    for (auto [level, decorOnTheWay] : levels) {
        SCOPED_TRACE("level " + std::to_string(level));
        DriveRecord dressed = Drive(level), bare;
        {
            BareMap without("Maps/Map" + std::to_string(level - 1));
            ASSERT_TRUE(without.ok());
            bare = Drive(level);
        }
        ASSERT_EQ(dressed.prints.size(), 400u);
        EXPECT_TRUE(bare.decorX.empty());
        ASSERT_FALSE(dressed.decorX.empty());
        // Decor stood where the car drove: had it collided, the runs would part.
        if (decorOnTheWay) { EXPECT_LT(*std::min_element(dressed.decorX.begin(), dressed.decorX.end()), 15.0f); }
        EXPECT_EQ(dressed.states, bare.states);
        for (size_t f = 0; f < dressed.prints.size(); ++f)
            ASSERT_EQ(dressed.prints[f], bare.prints[f]) << "the runs part at frame " << f;
    }
}

}  // namespace

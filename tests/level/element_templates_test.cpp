#include <gtest/gtest.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "level/brick_spawner.h"
#include "level/button_push.h"
#include "level/moving_platform.h"
#include "level/rotor_move.h"
#include "level/speed_up.h"
#include "level/speed_up_fill.h"
#include "level_scene.h"

using namespace engine;

namespace {

// Errors other than the one a map logs when it runs without the game scene's player.
std::vector<std::string> Errors(const LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& e : log.entries())
        if (e.level == LogLevel::Error && e.text.find("no Player published") == std::string::npos) out.push_back(e.text);
    return out;
}

TEST(ElementTemplatesTest, EveryElementLoadsAndRunsWithoutErrors) {
    std::filesystem::path folder = std::filesystem::path(Resources::Root()) / "Elements";
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        std::string path = "Elements/" + entry.path().stem().string();
        LogCapture log;
        level_test::LevelScene s;
        s.Ground(0);
        auto prefab = Resources::LoadPrefab(path);
        ASSERT_TRUE(prefab && prefab->root) << path;
        ASSERT_NE(s.scene.Instantiate(*prefab->root), nullptr) << path;
        s.Seconds(0.5f);
        EXPECT_TRUE(Errors(log).empty()) << path << ": " << Errors(log).front();
        ++templates;
    }
    EXPECT_GE(templates, 14);
}

class ShowcaseTest : public ::testing::Test, public level_test::LevelScene {
protected:
    ShowcaseTest() {
        auto prefab = Resources::LoadPrefab("Maps/Showcase");
        EXPECT_TRUE(prefab && prefab->root);
        if (prefab && prefab->root) map = scene.Instantiate(*prefab->root);
    }
    template <class T> T* Get(const std::string& path) const {
        SceneObject* o = map ? map->Find(path) : nullptr;
        return o ? o->GetComponent<T>() : nullptr;
    }
    LogCapture log;
    SceneObject* map = nullptr;
};

TEST_F(ShowcaseTest, ElementsAreWiredByDataAndReactToADrivingCar) {
    ASSERT_NE(map, nullptr);
    Steps(1);
    EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
    auto* button = Get<game::ButtonPush>("Button1");
    auto* target = Get<game::SpeedUp>("SpeedUpOff");
    ASSERT_TRUE(button && target);
    EXPECT_EQ(button->activableItemGO.get(), target);
    EXPECT_GE(Get<game::SpeedUpFill>("SpeedUp")->litArrow(), 0) << "the authored-active pad flashes at once";
    EXPECT_EQ(Get<game::SpeedUpFill>("SpeedUpOff")->litArrow(), -1);
    EXPECT_TRUE(Get<game::BrickSpawner>("BrickSpawner")->duplicata);
    EXPECT_FALSE(Get<game::RotorMove>("Rotor")->active());

    // A car driven over the first button switches the second pad on.
    RigidBody2D* car = Car({20, 0.6f});
    for (int i = 0; i < 100 && !target->active(); ++i) {
        car->SetVelocity({6, car->velocity().y});
        Steps(1);
    }
    EXPECT_TRUE(target->active());
    Seconds(0.2f);
    EXPECT_GE(Get<game::SpeedUpFill>("SpeedUpOff")->litArrow(), 0);

    Seconds(2);
    auto* platform = Get<game::MovingPlatform>("MovingPlatform");
    EXPECT_GT(platform->gameObject()->transform().position().x, 96.5f) << "the platform travels";
    EXPECT_NEAR(map->Find("PlatformRider")->transform().position().x,
                platform->gameObject()->transform().position().x, 0.1f);
    EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
}

}  // namespace

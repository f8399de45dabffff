/*
 * Loads level elements from the resource folder and runs them, first each template alone and then
 * all together in the showcase map. A log capture is alive before anything is instantiated, so
 * errors raised while loading count as well as those raised while running. The showcase tests
 * drive a car over the map and look at what it set off; one repeats the whole drive in a second
 * scene and compares where the bodies ended.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/common/log.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/slider_joint_2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "level/brick_spawner.h"
#include "level/bumper.h"
#include "level/button_push.h"
#include "level/crashing_bridge.h"
#include "level/fracturable_object.h"
#include "level/moving_platform.h"
#include "level/rotor_move.h"
#include "level/speed_up.h"
#include "level/speed_up_fill.h"
#include "level_scene.h"
#include "vehicles/car_controller.h"

using namespace engine;

namespace {

// Errors other than the one a map logs when it runs without the game scene's player.
std::vector<std::string> Errors(const LogCapture& log) {
    // Matches on part of the message, so the tolerated error is skipped whatever text surrounds
    // it.
    std::vector<std::string> out;
    for (const auto& e : log.entries())
        if (e.level == LogLevel::Error && e.text.find("no Player published") == std::string::npos)
            out.push_back(e.text);
    return out;
}

TEST(ElementTemplatesTest, EveryElementLoadsAndRunsWithoutErrors) {
    std::filesystem::path folder = std::filesystem::path(Resources::Root()) / "Elements";
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        // Resources are named by folder and stem, without the extension.
        std::string path = "Elements/" + entry.path().stem().string();
        // The log and scene are new for each file, so an error is reported against the template
        // that caused it.
        LogCapture log;
        level_test::LevelScene s;
        s.Ground(0);
        auto prefab = Resources::LoadPrefab(path);
        ASSERT_TRUE(prefab && prefab->root) << path;
        ASSERT_NE(s.scene.Instantiate(*prefab->root), nullptr) << path;
        s.Seconds(0.5f);
        // The message after << is built only when the check fails, so front() is never called on
        // an empty list.
        EXPECT_TRUE(Errors(log).empty()) << path << ": " << Errors(log).front();
        ++templates;
    }
    // Guards against a nearly empty folder, with which the loop would pass without testing much.
    EXPECT_GE(templates, 14);
}

// The showcase map live in a scene of its own, with what it logs.
struct ShowcaseRun : level_test::LevelScene {
    // Members are initialised before this body runs, so the log already records while the map is
    // instantiated, and map stays null if the prefab can't be loaded.
    ShowcaseRun() {
        auto prefab = Resources::LoadPrefab("Maps/Showcase");
        EXPECT_TRUE(prefab && prefab->root);
        if (prefab && prefab->root) map = scene.Instantiate(*prefab->root);
    }
    // Returns null when the map, the object at that path or the component is missing, so a caller
    // can assert on the result.
    template <class T> T* Get(const std::string& path) const {
        SceneObject* o = map ? map->Find(path) : nullptr;
        return o ? o->GetComponent<T>() : nullptr;
    }
    LogCapture log;
    SceneObject* map = nullptr;
};

// The fixture is itself a ShowcaseRun, so a test can hand itself to DriveThrough just like a
// separately made run.
class ShowcaseTest : public ::testing::Test, public ShowcaseRun {};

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
    // At 0.02 s a step and 6 m/s the car gets at most 12 m to reach the button. Only the x speed
    // is forced; keeping y lets it fall and ride over bumps.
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
    // The rider must be carried along, not left behind: both have to end at the same x within 0.1.
    EXPECT_NEAR(map->Find("PlatformRider")->transform().position().x, platform->gameObject()->transform().position().x,
                0.1f);
    EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();
}

// Drives a car through the whole showcase at 8 m/s (over the pit in one jump) and returns
// where every body ended, so that two runs can be compared.
std::vector<float> DriveThrough(ShowcaseRun& t, std::vector<std::string>* reached) {
    // Lets the map run one step before the car is added.
    t.Steps(1);
    // A round body rolls over kerbs and plates as a wheeled car would.
    SceneObject* o = t.scene.CreateObject("Car");
    o->tag = "Car";
    o->transform().SetPosition({20, 0.6f, 0});
    RigidBody2D* car = o->AddComponent<RigidBody2D>();
    car->SetMass(6);  // heavy enough to burst the vase, light enough for the jet
    o->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    o->AddComponent<game::CarController>()->rbody2D = car;
    auto* bridge = t.Get<game::CrashingBridge>("CrashingBridge");
    auto* vase = t.Get<game::FracturableObject>("Fracturable");
    auto* bumper = t.Get<game::Bumper>("Bumper");
    bool bumperFired = false, jetLifted = false;
    // From x = 20 to 160 at 8 m/s takes about 875 steps, so 1400 leave room for delays at
    // obstacles and still end the loop if the car gets stuck.
    for (int i = 0; i < 1400 && car->position().x < 160; ++i) {
        car->SetVelocity({8, car->velocity().y});
        // The jump waits until the bridge is shaking, so the car has set it off before it is moved
        // past the gap to x = 121.
        if (car->position().x > 110 && car->position().x < 119 && bridge->_shaking) {
            car->SetPosition({121, 0.6f});
            car->SetVelocity({8, 0});
        }
        t.Steps(1);
        auto* slider = bumper->sliderJoint.get();
        // Remembered across steps because the motor goes off again when the bumper retracts; a
        // look at the end could miss it. The lift from the jet passes in the same way.
        bumperFired = bumperFired || (slider && slider->useMotor());
        float x = car->position().x;
        jetLifted = jetLifted || (x > 39 && x < 41.5f && car->velocity().y > 1);
    }
    // Names are added in this fixed order, not in the order things happened, so the caller can
    // compare the whole list.
    if (reached) {
        if (bumperFired) reached->push_back("bumper");
        if (jetLifted) reached->push_back("jet");
        if (t.Get<game::RotorMove>("Rotor")->active()) reached->push_back("rotor");
        if (bridge->_shaking) reached->push_back("bridge");
        if (!vase->GetComponent<Collider2D>()->enabled()) reached->push_back("vase");
    }
    std::vector<float> state;
    for (auto* rb : t.map->GetComponentsInChildren<RigidBody2D>(true)) {
        state.push_back(rb->position().x);
        state.push_back(rb->position().y);
    }
    // The car was created beside the map, not under it, so the search above doesn't find it and
    // its position is added here.
    state.push_back(car->position().x);
    state.push_back(car->position().y);
    return state;
}

TEST_F(ShowcaseTest, ACarDrivingThroughSetsOffEveryElementTheSameWayEachRun) {
    ASSERT_NE(map, nullptr);
    std::vector<std::string> reached;
    std::vector<float> first = DriveThrough(*this, &reached);
    EXPECT_EQ(reached, (std::vector<std::string>{"bumper", "jet", "rotor", "bridge", "vase"}));
    int instants = 0;
    // The comparison yields 0 or 1, so this counts the entries whose text is exactly that word.
    for (const auto& e : log.entries()) instants += e.text == "Instant";
    EXPECT_EQ(instants, 2) << "the third button released one brick";
    EXPECT_TRUE(Errors(log).empty()) << Errors(log).front();

    ShowcaseRun again;
    // Compares floats without tolerance: the same number of bodies must end at exactly equal
    // positions, so any change that makes the simulation depend on chance or on outside state
    // fails here.
    EXPECT_EQ(DriveThrough(again, nullptr), first) << "a run repeats exactly";
}

}  // namespace

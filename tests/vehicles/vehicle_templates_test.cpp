/*
 * Loads the authored vehicle assets and drives them in a bare physics scene, judging them by what
 * they do: distance covered, height, tilt and speed. A test makes its own VehicleScene, adds
 * ground or water if needed, clones a vehicle, writes the shared PlayerInput and advances the
 * scene with Steps, where one step is 0.02 s, so 50 steps are one second. The input stays set
 * between steps until the test changes it. Several tests also capture the log from before the
 * first load, so that an error reported only there still fails them.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "../engine/physics/physics_test_util.h"
#include "engine/common/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/physics/slider_joint_2d.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/resources/resources.h"
#include "engine/scene/layers.h"
#include "engine/scene/transform.h"
#include "progression/skin_line_so.h"
#include "progression/skin_so.h"
#include "vehicle_test_scene.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/car_controller.h"
#include "vehicles/fork_controller.h"
#include "vehicles/helicopter.h"
#include "vehicles/ui_car_input.h"
#include "vehicles/ui_helicopter_input.h"
#include "vehicles/vehicle_selector.h"
#include "vehicles/vehicle_so.h"

using namespace engine;
using game::AVehicleController;
using vehicles_testing::VehicleScene;

namespace {

// Each name is both the folder and the asset, as in "Vehicles/Car/Car". AllSkins walks this list
// too, so a name added here also gets the per-skin tests.
const char* const kVehicles[] = {"Car", "Drone", "Helicopter", "JetSki", "ForkLift"};

// The first (default) skin's template of an authored vehicle, cloned at `pos`.
AVehicleController* Spawn(VehicleScene& s, const std::string& vehicle, Vec2 pos) {
    auto so = Resources::Load<game::VehicleSO>("Vehicles/" + vehicle + "/" + vehicle);
    // Any missing link in the chain from vehicle to skin template gives null, so the caller's
    // ASSERT_NE reports it instead of the test crashing.
    if (!so || !so->skinLine || so->skinLine->skins.empty() || !so->skinLine->skins[0]->skinTemplate) return nullptr;
    SceneObject* clone =
        s.scene->Instantiate(*so->skinLine->skins[0]->skinTemplate->root, nullptr, {pos.x, pos.y, 0}, Quat::Identity());
    return clone ? clone->GetComponent<AVehicleController>() : nullptr;
}

TEST(VehicleTemplatesTest, EveryVehicleLoadsWithItsSkinsControllerOnTheRootAndCarTaggedColliders) {
    LogCapture log;
    for (const char* name : kVehicles) {
        SCOPED_TRACE(name);
        auto so = Resources::Load<game::VehicleSO>(std::string("Vehicles/") + name + "/" + name);
        ASSERT_TRUE(so);
        ASSERT_TRUE(so->skinLine);
        EXPECT_GE(so->skinLine->skins.size(), 3u);
        EXPECT_TRUE(so->skinLine->skins[0]->unlockedByDefault);
        VehicleScene s;
        AVehicleController* c = Spawn(s, name, {0, 5});
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->gameObject()->parent(), nullptr);
        ASSERT_TRUE(c->rbody2D);
        EXPECT_EQ(c->rbody2D->gameObject(), c->gameObject());
        std::vector<Collider2D*> colliders = c->gameObject()->GetComponentsInChildren<Collider2D>(true);
        EXPECT_FALSE(colliders.empty());
        for (Collider2D* col : colliders) EXPECT_EQ(col->gameObject()->tag, "Car") << col->gameObject()->name;
        // Two frames let the components run at least once before the log is searched for errors.
        s.Steps(2);
    }
    for (const auto& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

TEST(VehicleTemplatesTest, CarReachesTheEndOfAFlat30mStripUnderFullGas) {
    VehicleScene s;
    physics_test::MakeGround(*s.scene, 0, 200);
    AVehicleController* car = Spawn(s, "Car", {0, 1});
    ASSERT_NE(car, nullptr);
    // "#WheelJoint2D[1]" names the root's second wheel joint.
    auto* controller = static_cast<game::CarController*>(car);
    ASSERT_TRUE(controller->frontwheel && controller->backwheel);
    EXPECT_EQ(controller->frontwheel->connectedBody()->gameObject()->name, "FrontWheel");
    EXPECT_EQ(controller->backwheel->connectedBody()->gameObject()->name, "BackWheel");
    // Half a second without input lets the car drop from y 1 and settle on its wheels before the
    // gas is applied.
    s.Steps(25);
    s.SetInput(1, 0);
    int steps = 0;
    // The cap of 500 steps, 10 s, ends the loop if the car gets stuck. The limit below is
    // stricter: 300 steps of 0.02 s are 6 s.
    while (car->rbody2D->position().x < 30 && steps < 500) {
        s.Steps(1);
        ++steps;
    }
    EXPECT_LT(steps, 300);  // under 6 s
    // The remainder drops whole turns and gives a signed angle from -180 to 180, so 350 degrees
    // counts as a tilt of 10 and not as a car on its roof.
    EXPECT_LT(std::abs(std::remainder(car->rbody2D->rotation(), 360.f)), 20);
    EXPECT_LT(car->rbody2D->velocity().x, 40);
}

TEST(VehicleTemplatesTest, CarAndForkLiftClimbATwentyDegreeRamp) {
    for (const char* name : {"Car", "ForkLift"}) {
        SCOPED_TRACE(name);
        VehicleScene s;
        physics_test::MakeGround(*s.scene, 0, 40);
        SceneObject* ramp = s.scene->CreateObject("Ramp");
        // Its top face starts at (20, 0) and rises 30 m along the slope.
        const float a = 20 * 3.14159265f / 180;
        // The position is the box's centre, so it is worked out from the lower end of the top
        // face: 15 m up the slope, half the length, then 0.5 m at right angles into the ramp, half
        // the thickness. For 20 degrees that gives about (34.27, 4.66).
        ramp->transform().SetPosition(
            {20 + 15 * std::cos(a) + 0.5f * std::sin(a), 15 * std::sin(a) - 0.5f * std::cos(a), 0});
        ramp->transform().SetRotation(Quat::FromZ(20));
        ramp->AddComponent<BoxCollider2D>()->SetSize({30, 1});
        AVehicleController* v = Spawn(s, name, {10, 1});
        ASSERT_NE(v, nullptr);
        s.Steps(25);
        s.SetInput(1, 0);
        float top = 0;
        // Keeps the greatest height reached and stops at 9 m, so a vehicle that would roll back or
        // drive off the end afterwards still passes. One that cannot climb gives up after 750
        // steps, 15 s.
        for (int i = 0; i < 750 && top < 9; ++i) {
            s.Steps(1);
            top = std::max(top, v->rbody2D->position().y);
        }
        EXPECT_GE(top, 9);  // near the ramp's top at 10.3 m
    }
}

TEST(VehicleTemplatesTest, JetSkiIsFastInWaterAndStuckOnLand) {
    // The two runs differ only in the sea object, so any difference in motion comes from the
    // water.
    for (bool water : {true, false}) {
        SCOPED_TRACE(water ? "water" : "land");
        VehicleScene s;
        physics_test::MakeGround(*s.scene, 0, 200);
        if (water) {
            SceneObject* sea = s.scene->CreateObject("Sea");
            sea->layer = Layers::NameToLayer("Water");
            sea->transform().SetPosition({0, 1, 0});
            auto* box = sea->AddComponent<BoxCollider2D>();
            // Two metres high and centred at y 1, the water fills y 0 to 2, which covers the spawn
            // point at 0.5. As a trigger it detects the jet ski without holding it up like solid
            // ground.
            box->SetSize({200, 2});
            box->SetTrigger(true);
        }
        AVehicleController* jet = Spawn(s, "JetSki", {0, 0.5f});
        ASSERT_NE(jet, nullptr);
        s.SetInput(1, 0);
        s.Steps(150);
        if (water) EXPECT_GT(jet->rbody2D->velocity().x, 8);
        else EXPECT_LT(std::abs(jet->rbody2D->position().x), 0.5f);
        // The speed limit is checked in both runs, and on the whole velocity, so vertical motion
        // counts as well.
        EXPECT_LE(jet->rbody2D->velocity().Length(), 14.5f);
    }
}

TEST(VehicleTemplatesTest, DroneHoldsAltitudeWithASteadyClimbInput) {
    VehicleScene s;
    AVehicleController* drone = Spawn(s, "Drone", {0, 10});
    ASSERT_NE(drone, nullptr);
    // Lift per unit y 42 N against 2 kg: about 0.467 holds it.
    s.SetInput(0, 0.467f);
    // The input gives 42 × 0.467 = 19.6 N, which is 9.8 m/s² on 2 kg and so cancels gravity. Over
    // these 5 s a small imbalance would add up to a visible drift.
    s.Steps(250);
    EXPECT_NEAR(drone->rbody2D->position().y, 10, 1.5f);
    EXPECT_NEAR(std::remainder(drone->rbody2D->rotation(), 360.f), 0, 3);
    s.SetInput(0, 1);
    s.Steps(100);
    EXPECT_GT(drone->rbody2D->position().y, 14);
}

TEST(VehicleTemplatesTest, HelicopterHoversUntilItsFuelRunsOut) {
    VehicleScene s;
    AVehicleController* heli = Spawn(s, "Helicopter", {0, 20});
    ASSERT_NE(heli, nullptr);
    auto* fuel = heli->gameObject()->GetComponent<game::Helicopter>();
    ASSERT_NE(fuel, nullptr);
    s.SetInput(0, 0.6f);
    // After 300 steps, 6 s, half the fuel is gone, so a full tank lasts 600 steps at this input.
    // The 305 steps that follow end just past empty, and the last 50 give the helicopter a second
    // to fall.
    s.Steps(300);
    EXPECT_GT(heli->rbody2D->position().y, 19);
    EXPECT_NEAR(fuel->fuelPercent(), 0.5f, 0.01f);
    s.Steps(305);
    const float top = heli->rbody2D->position().y;
    s.Steps(50);
    EXPECT_LT(heli->rbody2D->position().y, top - 1);
}

TEST(VehicleTemplatesTest, ForkLiftRaisesItsForkWhileTheActionButtonIsHeld) {
    VehicleScene s;
    physics_test::MakeGround(*s.scene, 0, 100);
    AVehicleController* fork = Spawn(s, "ForkLift", {0, 1});
    ASSERT_NE(fork, nullptr);
    auto* lift = fork->gameObject()->GetComponent<game::ForkController>()->liftJoint.get();
    ASSERT_NE(lift, nullptr);
    s.Steps(50);
    // Measured after a second of settling, as the rest position is not assumed to be zero. The
    // later checks are relative to it: more than 1 m up after 1.5 s of holding, and back within
    // 0.3 m 2 s after release.
    const float low = lift->jointTranslation();
    s.input->action1 = true;
    s.Steps(75);
    EXPECT_GT(lift->jointTranslation(), low + 1.0f);
    s.input->action1 = false;
    s.Steps(100);
    EXPECT_LT(lift->jointTranslation(), low + 0.3f);
}

}  // namespace

namespace {

TEST(VehicleHudTemplateTest, PanelsLoadInHudTypeOrderAndTheForkLiftPanelWritesTheActionButton) {
    LogCapture log;
    VehicleScene s;
    auto prefab = Resources::LoadPrefab("UI/VehicleHUD");
    ASSERT_TRUE(prefab);
    SceneObject* hud = s.scene->Instantiate(*prefab->root);
    ASSERT_NE(hud, nullptr);
    // The order matters: the panels are added to HUDs in this order, and SetVehicleHUD then picks
    // one by its HUDType.
    const char* const panels[] = {"CarHUD", "HelicopterHUD", "JetskiHUD", "ForkLiftHUD"};
    for (const char* name : panels) {
        SceneObject* panel = hud->Find(name);
        ASSERT_NE(panel, nullptr) << name;
        s.input->HUDs.emplace_back(panel->GetComponent<game::UIPlayerInput>());
        ASSERT_TRUE(s.input->HUDs.back()) << name;
    }
    s.input->SetVehicleHUD(game::HUDType::ForkLift);
    s.Steps(1);
    auto* fork = hud->Find("ForkLiftHUD")->GetComponent<game::UICarInput>();
    ASSERT_TRUE(fork->actionButton);
    // Both panels use the same UICarInput component, and the missing button is what sets the car's
    // apart.
    EXPECT_FALSE(hud->Find("CarHUD")->GetComponent<game::UICarInput>()->actionButton);
    PointerEventData e;
    // The press is sent straight to the button, and it takes the next step for the panel to pass
    // it on to the shared input.
    fork->actionButton->OnPointerDown(e);
    s.Steps(1);
    EXPECT_TRUE(s.input->action1);
    auto* heli = hud->Find("HelicopterHUD")->GetComponent<game::UIHelicopterInput>();
    EXPECT_TRUE(heli->fuelGradient);
    EXPECT_TRUE(heli->iFuelFill);
    for (const auto& entry : log.entries()) EXPECT_NE(entry.level, LogLevel::Error) << entry.text;
}

}  // namespace

namespace {

TEST(VehicleTemplatesTest, WheeledVehiclesLandATwoMetreDropUpright) {
    for (const char* name : {"Car", "ForkLift", "JetSki"}) {
        SCOPED_TRACE(name);
        VehicleScene s;
        physics_test::MakeGround(*s.scene, 0, 100);
        AVehicleController* v = Spawn(s, name, {0, 3});
        ASSERT_NE(v, nullptr);
        // With forward speed and full gas the vehicle lands while moving, which is harder on its
        // balance than a straight drop. Three seconds cover the fall, the landing and the drive
        // after it.
        v->rbody2D->SetVelocity({4, 0});
        s.SetInput(1, 0);
        s.Steps(150);
        EXPECT_LT(std::abs(std::remainder(v->rbody2D->rotation(), 360.f)), 30);
    }
}

}  // namespace

namespace {

// The authored vehicles under a vehicle selector: a switch mid-flight hands place and motion over.
TEST(VehicleTemplatesTest, SwitchingFromTheMovingCarToTheDroneKeepsItsMomentum) {
    LogCapture log;
    VehicleScene s;
    physics_test::MakeGround(*s.scene, 0, 200);
    SceneObject* selectorObject = s.scene->CreateObject("VehicleSelector", s.playerObject);
    auto* selector = selectorObject->AddComponent<game::VehicleSelector>();
    std::vector<std::shared_ptr<game::VehicleSO>> vehicles;
    for (const char* name : {"Car", "Drone"})
        vehicles.push_back(Resources::Load<game::VehicleSO>(std::string("Vehicles/") + name + "/" + name));
    // Afterwards the first vehicle in the list is the active one, so index 0 is the car and index
    // 1 the drone.
    selector->InitVehicles(vehicles);
    AVehicleController* car = selector->activeVehicle();
    ASSERT_NE(car, nullptr);
    car->rbody2D->SetPosition({0, 1});
    s.SetInput(1, 0);
    s.Steps(100);
    // Copied before the switch, because the car is hidden by it and these are the values the drone
    // must take over.
    const Vec2 v = car->rbody2D->velocity();
    const Vec3 p = car->gameObject()->transform().position();
    // Without real speed to hand over, the momentum checks below would mean little.
    ASSERT_GT(v.x, 5);
    selector->SetVehicle(1);
    AVehicleController* drone = selector->activeVehicle();
    ASSERT_NE(drone, car);
    EXPECT_FALSE(car->gameObject()->activeSelf());
    EXPECT_NEAR(drone->rbody2D->velocity().x, v.x, 1e-3f);
    EXPECT_NEAR(drone->gameObject()->transform().position().y, p.y + drone->yOffset, 1e-3f);
    s.SetInput(0, 0.5f);
    // The step shows that the physics body itself has moved and not just its transform. Below 8.5
    // m/s, 0.02 s covers at most 0.17 m, well inside the 0.3 m allowed.
    s.Steps(1);
    // It flies on from there rather than from where it was cloned, at most at its own top speed.
    EXPECT_NEAR(drone->rbody2D->position().x, p.x, 0.3f);
    EXPECT_GT(drone->rbody2D->velocity().x, 7);
    EXPECT_LT(drone->rbody2D->velocity().Length(), 8.5f);
    for (const auto& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace

namespace {

// Every skin of every vehicle, read from the skin lines: a new skin joins the table by itself.
struct SkinCase {
    std::string vehicle;
    // Position in the skin line's list, with which the test fetches the template again after
    // reloading the vehicle.
    size_t index;
    std::string name;  // the skin template's root name, "CarRed"
};
// GoogleTest finds this by argument lookup when it prints a parameter. Without it a failure would
// show the raw bytes of the struct.
void PrintTo(const SkinCase& c, std::ostream* os) { *os << c.name; }

// Runs while GoogleTest registers the tests, before any test body, so it cannot assert and skips
// what does not load. A vehicle missing from here still fails in
// EveryVehicleLoadsWithItsSkinsControllerOnTheRootAndCarTaggedColliders.
std::vector<SkinCase> AllSkins() {
    std::vector<SkinCase> out;
    for (const char* vehicle : kVehicles) {
        auto so = Resources::Load<game::VehicleSO>(std::string("Vehicles/") + vehicle + "/" + vehicle);
        if (!so || !so->skinLine) continue;
        for (size_t i = 0; i < so->skinLine->skins.size(); ++i) {
            const auto& skin = so->skinLine->skins[i];
            if (skin && skin->skinTemplate && skin->skinTemplate->root)
                out.push_back({vehicle, i, skin->skinTemplate->root->name});
        }
    }
    return out;
}

class EverySkinTest : public testing::TestWithParam<SkinCase> {};

// Each skin is a complete vehicle: it spawns with its own colour on the body, and on flat ground
// (under shallow water for the jet ski) full forward input takes it well to the right without
// turning over (the drone leans 45 degrees into its flight by design).
TEST_P(EverySkinTest, SpawnsInItsColourAndGoesForwardOnFlatGround) {
    const SkinCase& skin = GetParam();
    LogCapture log;
    VehicleScene s;
    physics_test::MakeGround(*s.scene, 0, 200);
    const bool jetSki = skin.vehicle == "JetSki";
    if (jetSki) {
        SceneObject* sea = s.scene->CreateObject("Sea");
        sea->layer = Layers::NameToLayer("Water");
        sea->transform().SetPosition({0, 1, 0});
        auto* box = sea->AddComponent<BoxCollider2D>();
        box->SetSize({200, 2});
        box->SetTrigger(true);
    }
    auto so = Resources::Load<game::VehicleSO>("Vehicles/" + skin.vehicle + "/" + skin.vehicle);
    ASSERT_TRUE(so && so->skinLine);
    const auto& prefab = so->skinLine->skins[skin.index]->skinTemplate;
    SceneObject* clone = s.scene->Instantiate(*prefab->root, nullptr, {0, 1, 0}, Quat::Identity());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, skin.name + "(Clone)");
    auto* v = clone->GetComponent<AVehicleController>();
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->rbody2D);
    // The body's colour is the skin's: "CarRed" is drawn with ".../Materials/Red".
    auto* body = clone->GetComponent<MeshRenderer>();
    ASSERT_TRUE(body && body->sharedMaterial());
    // Only the last part of the material's path counts: ".../Materials/Red" gives "Red", and
    // "CarRed" ends with it.
    const std::string colour = std::filesystem::path(body->sharedMaterial()->path).filename().string();
    EXPECT_TRUE(skin.name.ends_with(colour)) << skin.name << " drawn with " << body->sharedMaterial()->path;
    for (Collider2D* col : clone->GetComponentsInChildren<Collider2D>(true)) EXPECT_EQ(col->gameObject()->tag, "Car");

    const float startX = v->rbody2D->position().x;
    // Flying vehicles get enough climb to lift off and tilt forward; the others only gas.
    const bool flies = skin.vehicle == "Drone" || skin.vehicle == "Helicopter";
    s.SetInput(1, flies ? 0.6f : 0);
    s.Steps(150);
    EXPECT_GT(v->rbody2D->position().x, startX + 5) << skin.name;
    // The ground is at 0, so a body below -0.5 has fallen through it.
    EXPECT_GT(v->rbody2D->position().y, -0.5f) << skin.name;
    // The limit of 60 degrees leaves room for the drone's 45-degree lean.
    EXPECT_LT(std::abs(std::remainder(v->rbody2D->rotation(), 360.f)), 60) << skin.name;
    // Stricter than the other tests here: a warning fails it as well as an error.
    for (const auto& e : log.entries()) EXPECT_LT(e.level, LogLevel::Warning) << e.text;
}

// The skin's name becomes the end of the test's name, such as "/CarRed", so one skin can be run by
// a filter. GoogleTest needs these names to be unique and made of letters, digits and underscores,
// which template root names must therefore respect.
INSTANTIATE_TEST_SUITE_P(Shipped, EverySkinTest, testing::ValuesIn(AllSkins()),
                         [](const testing::TestParamInfo<SkinCase>& info) { return info.param.name; });

}  // namespace

/*
 * Plays the whole game scene to check which vehicle the player drives and what a switch or a
 * respawn does to the others. Unlocks and equipped skins go into the save store before Start,
 * which brings up the scene with its selector and carousel. A test then switches through the
 * selector or the carousel's event and reads the result through shown(). The helpers look
 * everything up again at each call, so after Respawn they give the new selector, and whatever a
 * test needs from the old one must be kept in a pointer beforehand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../flow/game_scene_fixture.h"
#include "engine/camera/follow_camera.h"
#include "engine/common/log.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/sprite.h"
#include "engine/ui/carousel.h"
#include "engine/ui/image.h"
#include "flow/resources_manager.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/ui_vehicle.h"
#include "vehicles/vehicle_selector.h"
#include "vehicles/vehicle_so.h"

using namespace engine;
using game::AVehicleController;
using game::Player;
using game::VehicleSelector;
using game_testing::GameSceneTest;

namespace {

class PlayerTest : public GameSceneTest {
protected:
    // The car needs no key here, since its panel is unlocked even with an empty save.
    void UnlockAll() {
        saves.store.SetInt("UnlockedObjDrone", 1);
        saves.store.SetInt("UnlockedObjJet", 1);
    }
    Player* player() const { return game::ZVBehaviour::PLAYER.get(); }
    VehicleSelector* selector() const { return player()->vehicleSelector(); }
    // Null when there is no selector or no active vehicle, which shownName() turns into "none" so
    // that a failed comparison prints a name instead of crashing.
    SceneObject* shown() const {
        AVehicleController* v = selector() ? selector()->activeVehicle() : nullptr;
        return v ? v->gameObject() : nullptr;
    }
    std::string shownName() const { return shown() ? shown()->name : "none"; }
    Carousel* carousel() const { return Find("Canvas/vehicleCarousel")->GetComponent<Carousel>(); }
    // Pointers taken from selector() before this call refer to the selector left behind, not to
    // the one now in use.
    void Respawn() {
        map()->RespawnPlayer();
        Frame();
    }
};

TEST_F(PlayerTest, EverySpawnShowsTheFirstVehicleAndLeavesTheDrivenOneBehindUncontrolled) {
    UnlockAll();
    Start();
    ASSERT_EQ(selector()->vehicleInstances().size(), 3u);
    EXPECT_EQ(shownName(), "CarRed(Clone)");
    selector()->SetVehicle(1);
    Frame();
    SceneObject* drone = shown();
    ASSERT_EQ(shownName(), "DroneRed(Clone)");
    // Taken before the respawn, because selector() afterwards leads to the new selector and its
    // own car clone.
    SceneObject* hiddenCar = selector()->vehicleInstances()[0]->gameObject();
    drone->GetComponent<RigidBody2D>()->SetVelocity({5, 0});
    // Read before Respawn, so the frame inside Respawn and the ten after it all count towards the
    // distance.
    float x = drone->transform().position().x;
    Respawn();
    Frame(10);
    // Physics alone moves it on.
    EXPECT_GT(drone->transform().position().x, x + 0.5f);
    // The choice of drone is not carried over: the new selector starts again at index 0.
    EXPECT_EQ(shownName(), "CarRed(Clone)");
    // The driven drone stays in the level, shown, a body without its controller.
    ASSERT_TRUE(Ref<SceneObject>(drone));
    EXPECT_TRUE(drone->activeSelf());
    EXPECT_EQ(drone->GetComponent<AVehicleController>(), nullptr);
    EXPECT_NE(drone->GetComponent<RigidBody2D>(), nullptr);
    // The old selector's hidden vehicles stay hidden and keep their components.
    EXPECT_FALSE(hiddenCar->activeSelf());
    EXPECT_NE(hiddenCar->GetComponent<AVehicleController>(), nullptr);
    // The old selector's object is still there as the parent of its vehicles, and only the
    // VehicleSelector component is gone from it.
    EXPECT_EQ(hiddenCar->parent()->GetComponent<VehicleSelector>(), nullptr);
}

TEST_F(PlayerTest, TwoRespawnsLeaveTwoVehiclesThatTheNextResetRemoves) {
    Start();
    Respawn();
    Respawn();
    // Each respawn leaves one child behind, so two left behind plus the current one make 3.
    EXPECT_EQ(playerObject()->childCount(), 3);
    Click("Canvas/MenuHome/bPlay");
    Frame();
    Click("Canvas/MenuGame/bBack");
    Frame(2);
    // Only the new level's selector remains.
    ASSERT_EQ(playerObject()->childCount(), 1);
    EXPECT_NE(playerObject()->child(0)->GetComponent<VehicleSelector>(), nullptr);
}

// No frame runs between the steps of this test, so gravity cannot shift the positions and they can
// be compared to within 1e-4. Both the jet and the car have an offset of 0.5: the car at y 4 puts
// the jet at 4.5, choosing the jet again gives 5, and a jet at y 1 puts the car at 1.5.
TEST_F(PlayerTest, SwitchingHandsPlaceAndMotionToTheIncomingVehicleRaisedByItsOffset) {
    UnlockAll();
    Start();
    SceneObject* car = shown();
    car->transform().SetPosition({3, 4, 0});
    car->GetComponent<RigidBody2D>()->SetVelocity({5, 1});
    selector()->SetVehicle(2);
    SceneObject* jet = shown();
    ASSERT_EQ(shownName(), "JetRed(Clone)");
    EXPECT_FALSE(car->activeSelf());
    EXPECT_NEAR(jet->transform().position().x, 3, 1e-4);
    EXPECT_NEAR(jet->transform().position().y, 4.5f, 1e-4);
    EXPECT_NEAR(jet->GetComponent<RigidBody2D>()->velocity().x, 5, 1e-4);
    // The follow camera on the Cam object now frames the jet.
    auto* rig = Find("Cam")->GetComponent<FollowCamera>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->follow.get(), jet);
    EXPECT_EQ(rig->lookAt.get(), jet);
    // Switching to the vehicle shown lifts it by its own offset and keeps it shown.
    selector()->SetVehicle(2);
    EXPECT_EQ(shown(), jet);
    EXPECT_TRUE(jet->activeSelf());
    EXPECT_NEAR(jet->transform().position().y, 5, 1e-4);
    // Back to the car: the same clone, placed where the jet is now.
    jet->transform().SetPosition({-7, 1, 0});
    selector()->SetVehicle(0);
    EXPECT_EQ(shown(), car);
    EXPECT_NEAR(car->transform().position().x, -7, 1e-4);
    EXPECT_NEAR(car->transform().position().y, 1.5f, 1e-4);
}

TEST_F(PlayerTest, IndicesWrapByOneStepAtEachEnd) {
    UnlockAll();
    Start();
    struct Case {
        int index;
        int shown;
    };
    // An index below zero goes to the last vehicle and one past the end to the first, however far
    // out it is. This is not a modulo: -5 gives 2, where a modulo of 3 would give 1.
    for (Case c : {Case{-1, 2}, Case{-5, 2}, Case{3, 0}, Case{6, 0}, Case{1, 1}}) {
        selector()->SetVehicle(c.index);
        EXPECT_EQ(selector()->activeCarIndex(), c.shown) << c.index;
    }
}

TEST_F(PlayerTest, TheCarouselListsTheWholeCatalogueAndOnlyUnlockedPanelsSwitch) {
    Start();
    ASSERT_EQ(carousel()->panelCount(), 3);
    const char* names[] = {"Car", "Drone", "Jet"};
    for (int i = 0; i < 3; ++i) {
        SceneObject* panel = carousel()->PanelAt(i);
        EXPECT_EQ(panel->name, names[i]);
        auto* ui = panel->GetComponent<game::UIVehicle>();
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->isUnlocked(), i == 0);
        EXPECT_EQ(panel->Find("Lock")->activeSelf(), i != 0) << i;
    }
    // A locked panel leaves the current vehicle.
    SceneObject* car = shown();
    // Raises the event directly, so the test does not depend on the strip's scrolling to reach the
    // panel.
    carousel()->onPanelCentered.Invoke(1, 0);
    EXPECT_EQ(shown(), car);
    EXPECT_TRUE(car->activeSelf());
    // A respawn keeps its N panels, labelled again: each shows its vehicle's icon, under the lock
    // too, the lock follows what is unlocked now, and the strip is back on the front panel.
    std::vector<SceneObject*> before;
    for (int i = 0; i < 3; ++i) before.push_back(carousel()->PanelAt(i));
    auto& catalogue = game::ZVBehaviour::RESOURCESMANAGER->vehicleList;
    // A separate sprite for each vehicle makes the icon comparisons below tell the panels apart.
    // They are set before the respawn because that is when the panels are labelled again.
    for (auto& vehicle : catalogue) vehicle->icon = std::make_shared<Sprite>();
    saves.store.SetInt("UnlockedObjDrone", 1);
    // Moves the strip off the front panel first, as otherwise a scroll of 0 after the respawn
    // would prove nothing.
    carousel()->CenterOn(2, false);
    Respawn();
    ASSERT_EQ(carousel()->panelCount(), 3);
    EXPECT_FLOAT_EQ(carousel()->scroll(), 0.0f);
    for (int i = 0; i < 3; ++i) {
        SceneObject* panel = carousel()->PanelAt(i);
        EXPECT_EQ(panel, before[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(panel->name, names[i]);
        EXPECT_EQ(panel->GetComponent<Image>()->sprite, catalogue[static_cast<size_t>(i)]->icon) << i;
        EXPECT_EQ(panel->Find("Lock")->GetComponent<Image>()->sprite, catalogue[static_cast<size_t>(i)]->icon) << i;
        // The car is open by default and the drone has just been unlocked in the store, which
        // leaves only the jet at index 2 locked.
        EXPECT_EQ(panel->Find("Lock")->activeSelf(), i == 2) << i;
    }
}

TEST_F(PlayerTest, CentringAnUnlockedPanelSwitchesVehicle) {
    UnlockAll();
    Start();
    carousel()->onPanelCentered.Invoke(2, 0);
    EXPECT_EQ(shownName(), "JetRed(Clone)");
    player()->EnableCarChange(false);
    EXPECT_FALSE(carousel()->gameObject()->activeSelf());
}

TEST_F(PlayerTest, EquippedSkinsAreBuiltFromTheirOwnLineAndAnUnknownNameFallsBack) {
    UnlockAll();
    saves.store.SetString("NAMESKINCarLine1", "CarBlue");
    saves.store.SetString("NAMESKINDroneLine1", "CarBlue");  // names a skin of another line
    // Must exist before Start, because the warning is logged while the vehicles are being built.
    LogCapture log;
    Start();
    ASSERT_EQ(selector()->vehicleInstances().size(), 3u);
    EXPECT_EQ(selector()->vehicleInstances()[0]->gameObject()->name, "CarBlue(Clone)");
    EXPECT_EQ(selector()->vehicleInstances()[1]->gameObject()->name, "DroneRed(Clone)");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "equipped skin 'CarBlue' is not in line 'DroneLine'"));
}

}  // namespace

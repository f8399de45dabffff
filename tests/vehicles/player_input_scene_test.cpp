/*
 * Plays the game scene through its own buttons and keys and checks what a respawn resets and what
 * it leaves alone. Both tests start the game, run a few frames, click play and give input, since
 * the duplicate button appears only after the first input of a life. The life then ends by button
 * or by key, and the tests look at the menus, the input and the car left behind.
 */
#include <gtest/gtest.h>

#include "flow/game_scene_fixture.h"

#include "base/zv_bootstrapper.h"
#include "engine/input/input.h"
#include "engine/physics/wheel_joint_2d.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "flow/game.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"
#include "vehicles/vehicle_selector.h"

using namespace engine;

namespace {

// The authored game scene: the duplicate button respawns, and the respawn starts a new life
// (carousel back, duplicate and back buttons hidden until the next first input).
TEST(PlayerInputSceneTest, DuplicateButtonRespawnsIntoAFreshLife) {
    // Declared before the scene, so it is destroyed after it.
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
    root->Find("Canvas/MenuHome/bPlay")->GetComponent<Button>()->Click();
    scene.Frame(0.02f);
    auto* input = root->Find("Player")->GetComponent<game::PlayerInput>();
    ASSERT_NE(input, nullptr);
    int lives = 0;
    game::ZVBehaviour::PLAYER->onPlayerRespawned.AddListener([&] { ++lives; });
    input->input = {1, 0};
    scene.Frame(0.02f);
    SceneObject* duplicate = root->Find("Canvas/MenuGame/bDuplicate");
    ASSERT_TRUE(duplicate->activeSelf());
    // The click acts at once: no frame runs before the checks, so the whole reset must happen
    // inside it.
    duplicate->GetComponent<Button>()->Click();
    EXPECT_EQ(lives, 1);
    EXPECT_FALSE(duplicate->activeSelf());
    EXPECT_FALSE(root->Find("Canvas/MenuGame/bBack")->activeSelf());
    EXPECT_TRUE(root->Find("Canvas/vehicleCarousel")->activeSelf());
    EXPECT_FALSE(input->inputDetected());
    EXPECT_FLOAT_EQ(input->input.x, 0);
}

// Gas held when the life ends: the car left behind keeps its motors running, whether the
// duplicate button (heard before the frame's physics steps) or the respawn key (read after them)
// ended the life.
class LeftBehindMotorTest : public ::testing::TestWithParam<bool> {};

TEST_P(LeftBehindMotorTest, TheCarLeftBehindKeepsItsMotorSetting) {
    const bool byKey = GetParam();
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 3; ++i) scene.Frame(0.02f);
    root->Find("Canvas/MenuHome/bPlay")->GetComponent<Button>()->Click();
    scene.Frame(0.02f);
    Input::Of(scene).PressKey(Key::RightArrow);  // gas, held to the end
    for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
    // Held through a Ref because the car could be destroyed by the respawn; the check further down
    // relies on it before the raw wheel pointers are used again.
    Ref<SceneObject> car(game::ZVBehaviour::PLAYER->vehicleSelector()->activeVehicle()->gameObject());
    std::vector<WheelJoint2D*> wheels = car->GetComponentsInChildren<WheelJoint2D>();
    ASSERT_FALSE(wheels.empty());
    std::vector<float> speeds;
    for (WheelJoint2D* w : wheels) {
        ASSERT_TRUE(w->useMotor());
        speeds.push_back(w->motor().motorSpeed);
    }
    if (byKey) {
        Input::Of(scene).PressKey(Key::Space);
        scene.Frame(0.02f);
        Input::Of(scene).ReleaseKey(Key::Space);
    } else {
        SceneObject* duplicate = root->Find("Canvas/MenuGame/bDuplicate");
        ASSERT_TRUE(duplicate->activeSelf());
        duplicate->GetComponent<Button>()->Click();
    }
    // Gas is still held here, so a controller that still drove the old car, or a reset of its
    // motors, would have five frames to show up.
    for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
    ASSERT_TRUE(car);
    ASSERT_NE(game::ZVBehaviour::PLAYER->vehicleSelector()->activeVehicle()->gameObject(), car.get());
    // The old car has lost its controller, so the motors keep their last setting with nothing left
    // to update them.
    EXPECT_EQ(car->GetComponent<game::AVehicleController>(), nullptr);
    for (size_t i = 0; i < wheels.size(); ++i) {
        EXPECT_TRUE(wheels[i]->useMotor()) << "wheel " << i;
        EXPECT_EQ(wheels[i]->motor().motorSpeed, speeds[i]) << "wheel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(RespawnPaths, LeftBehindMotorTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "RespawnKey" : "DuplicateButton"); });

}  // namespace

#include <gtest/gtest.h>

#include "flow/game_scene_fixture.h"

#include "engine/save_store_fixture.h"
#include "flow/game.h"
#include "base/zv_bootstrapper.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

using namespace engine;

namespace {

// The authored game scene: the duplicate button respawns, and the respawn starts a new life
// (carousel back, duplicate and back buttons hidden until the next first input).
TEST(PlayerInputSceneTest, DuplicateButtonRespawnsIntoAFreshLife) {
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
    duplicate->GetComponent<Button>()->Click();
    EXPECT_EQ(lives, 1);
    EXPECT_FALSE(duplicate->activeSelf());
    EXPECT_FALSE(root->Find("Canvas/MenuGame/bBack")->activeSelf());
    EXPECT_TRUE(root->Find("Canvas/vehicleCarousel")->activeSelf());
    EXPECT_FALSE(input->inputDetected());
    EXPECT_FLOAT_EQ(input->input.x, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/scene/scene_object.h"
#include "flow/game.h"
#include "flow/game_scene_fixture.h"
#include "level/car_trigger.h"
#include "level/win_flag.h"

namespace {

using game::Game;

class WinFlagTest : public game_testing::GameSceneTest {};

// The finish line as level data wires it: a vehicle trigger bound to the flag's Win, which the
// game honours only while playing.
TEST_F(WinFlagTest, AFinishTriggerWinsOnlyWhilePlaying) {
    Start();
    engine::SceneObject* finish = map()->gameObject()->CreateChild("Finish");
    auto* flag = finish->AddComponent<game::WinFlag>();
    auto* trigger = finish->AddComponent<game::CarTrigger>();
    trigger->onCarTrigger.persistentCalls.push_back({engine::Ref<engine::Object>(flag), "Win", {}});
    Frame();
    trigger->RaiseEvent(nullptr);
    EXPECT_EQ(game()->state(), Game::States::Home);
    Click("Canvas/MenuHome/bPlay");
    ASSERT_EQ(game()->state(), Game::States::Playing);
    trigger->RaiseEvent(nullptr);
    EXPECT_EQ(game()->state(), Game::States::Win);
}

}  // namespace

#include <gtest/gtest.h>

#include "../flow/game_scene_fixture.h"
#include "engine/ui/button.h"
#include "screens/menu_home.h"

using namespace engine;
using States = game::Game::States;

namespace {

class MenusTest : public game_testing::GameSceneTest {
protected:
    size_t ClickListeners(const std::string& path) const {
        return Find(path)->GetComponent<Button>()->onClick.ListenerCount();
    }
};

TEST_F(MenusTest, EachButtonMovesTheGameOnWithinItsClickAndIsWiredOnceHoweverOftenShown) {
    Start();
    struct Step {
        const char* button;
        States before;
        States after;
    };
    // Two full turns: every screen is shown twice.
    const Step road[] = {{"Canvas/MenuHome/bPlay", States::Home, States::Playing},
                         {"Canvas/MenuGame/bBack", States::Playing, States::Home},
                         {"Canvas/MenuHome/bPlay", States::Home, States::Playing}};
    for (int turn = 0; turn < 2; ++turn) {
        for (const Step& step : road) {
            ASSERT_EQ(game()->state(), step.before) << step.button;
            Click(step.button);
            // No interstitial is due: the state changes inside the click itself.
            EXPECT_EQ(game()->state(), step.after) << step.button;
            Frame();
        }
        game()->Lose();
        Frame();
        Click("Canvas/MenuLose/bRetry");
        EXPECT_EQ(game()->state(), States::Home);
        Frame();
    }
    for (const char* button : {"Canvas/MenuHome/bPlay", "Canvas/MenuGame/bBack", "Canvas/MenuLose/bRetry"})
        EXPECT_EQ(ClickListeners(button), 1u) << button;
}

}  // namespace

#include <gtest/gtest.h>

#include "../flow/game_scene_fixture.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "flow/map.h"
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

// The shipped lose screen leads home from its retry button and from the back button in the corner
// where the level's own sat: each within its click, to a fresh clone of the same map, each wired
// once however often the screen shows.
TEST(LoseScreenTest, RetryAndBackBothLeadHomeToAFreshCloneOfTheSameMap) {
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    auto* g = root->GetComponent<game::Game>();
    ASSERT_NE(g, nullptr);
    scene.Frame(0.02f);
    for (int turn = 0; turn < 2; ++turn)
        for (const char* path : {"Canvas/MenuLose/bRetry", "Canvas/MenuLose/bBack"}) {
            root->Find("Canvas/MenuHome/bPlay")->GetComponent<Button>()->Click();
            scene.Frame(0.02f);
            const game::Map* lost = g->map();
            ASSERT_NE(lost, nullptr);
            const std::string name = lost->gameObject()->name;
            g->Lose();
            scene.Frame(0.02f);
            SceneObject* button = root->Find(path);
            ASSERT_NE(button, nullptr) << path;
            ASSERT_TRUE(button->activeInHierarchy()) << path;
            EXPECT_EQ(button->GetComponent<Button>()->onClick.ListenerCount(), 1u) << path;
            button->GetComponent<Button>()->Click();
            EXPECT_EQ(g->state(), States::Home) << path;
            ASSERT_NE(g->map(), nullptr);
            EXPECT_NE(g->map(), lost) << path;
            EXPECT_EQ(g->map()->gameObject()->name, name) << path;
            scene.Frame(0.02f);
        }
}

}  // namespace

/*
 * Checks the coin balance in three places at once: the total in memory, the value stored under
 * "COINS", and the events sent to listeners. When a change is stored depends on the game state:
 * coins added while playing stay in memory until the game goes home, pauses or quits, while
 * changes made at home or on the win screen are stored at once. The last two tests put a coin
 * pickup in front of the module and an animated counter behind it, so they cover the whole way
 * from a touch to the number shown.
 */
#include <gtest/gtest.h>

#include "../flow/game_scene_fixture.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/ui/text.h"
#include "progression/coin_animated.h"
#include "progression/coin_module.h"
#include "progression/coin_script.h"

using namespace engine;
using game::CoinModule;
using States = game::Game::States;

namespace {

class CoinsTest : public game_testing::GameSceneTest {
protected:
    // The small game with a coin module on the game's object, Home after one frame.
    void StartWithCoins(int saved) {
        // A negative argument leaves the key unset, which is how a test starts with no saved
        // balance rather than a saved zero. The value must be stored before the module is added,
        // because the module takes its balance from it.
        if (saved >= 0) saves.store.SetInt("COINS", saved);
        Load();
        root->AddComponent<CoinModule>();
        Frame();
        counted = 0;
        // Attached after the first frame, so events raised while the module starts are not
        // recorded.
        CoinModule::AddListener([this] {
            ++counted;
            seen.push_back({CoinModule::Previous(), CoinModule::Total()});
        });
    }
    // The default of -1 cannot be mistaken for a balance, since balances stop at zero.
    int stored() const { return saves.store.GetInt("COINS", -1); }
    void Play() {
        game()->set_state(States::Playing);
        Frame();
    }

    int counted = 0;
    std::vector<std::pair<int, int>> seen;  // (previous, total) at each event
};

TEST_F(CoinsTest, CoinsOfALevelStayInMemoryUntilHomeThenTheCountersReplayFromTheSavedBalance) {
    StartWithCoins(10);
    Play();
    for (int i = 0; i < 3; ++i) CoinModule::AddCoins(1);
    EXPECT_EQ(CoinModule::Total(), 13);
    EXPECT_EQ(CoinModule::Current(), 3);
    EXPECT_EQ(stored(), 10);
    // Drops the events of the three additions, so the size checked below counts only what going
    // home raises.
    seen.clear();
    game()->set_state(States::Home);
    EXPECT_EQ(stored(), 13);
    EXPECT_EQ(CoinModule::Current(), 0);
    ASSERT_EQ(seen.size(), 1u);
    // The last addition went from 12 to 13, yet this event reports 10 as the previous total: going
    // home rewinds it to the saved balance so that a counter can replay the whole gain of 3.
    EXPECT_EQ(seen[0], std::make_pair(10, 13));
    EXPECT_EQ(CoinModule::Previous(), 13);
}

TEST_F(CoinsTest, AChangeOnTheEndScreensKeepsTheCoinsCollectedInTheLevel) {
    StartWithCoins(10);
    Play();
    for (int i = 0; i < 5; ++i) CoinModule::AddCoins(1);
    game()->Win();
    CoinModule::AddCoins(1);  // a reward or a cheat on the win screen
    // 10 saved + 5 collected + 1 now. Starting again from the stored 10 would give 11 and lose the
    // level's coins.
    EXPECT_EQ(CoinModule::Total(), 16);
    EXPECT_EQ(stored(), 16);
    game()->set_state(States::Home);
    EXPECT_EQ(stored(), 16);
}

TEST_F(CoinsTest, BalanceNeverGoesBelowZeroAndTryRemoveChangesNothingWhenShort) {
    StartWithCoins(10);
    // 10 - 25 would be -15; the total stops at 0, and so does the stored value.
    CoinModule::AddCoins(-25);
    EXPECT_EQ(CoinModule::Total(), 0);
    EXPECT_EQ(stored(), 0);
    CoinModule::AddCoins(13);
    struct Case {
        int remove;
        bool ok;
        int after;
    };
    // The cases share one balance and depend on their order: 13 refuses 14, gives exactly 13, then
    // at 0 refuses 1 but accepts 0.
    for (Case c : {Case{14, false, 13}, Case{13, true, 0}, Case{1, false, 0}, Case{0, true, 0}}) {
        int events = counted;
        EXPECT_EQ(CoinModule::TryRemoveCoins(c.remove), c.ok) << c.remove;
        EXPECT_EQ(CoinModule::Total(), c.after) << c.remove;
        EXPECT_EQ(stored(), c.after) << c.remove;
        // A refused removal raises no event; an accepted one raises exactly one, even when it
        // removes 0.
        EXPECT_EQ(counted - events, c.ok ? 1 : 0) << c.remove;
    }
}

TEST_F(CoinsTest, PauseAndQuitSaveTheCollectedCoinsAndResumeChangesNothing) {
    StartWithCoins(-1);
    EXPECT_EQ(CoinModule::Total(), 0);  // no saved balance
    Play();
    CoinModule::AddCoins(4);
    // A resume with 4 unsaved coins must not write them, so the key is still unset.
    scene->Pause(false);
    EXPECT_EQ(stored(), -1);
    scene->Pause(true);
    EXPECT_EQ(stored(), 4);
    scene->Pause(false);
    CoinModule::AddCoins(2);
    scene->Quit();
    EXPECT_EQ(stored(), 6);
}

TEST_F(CoinsTest, ASecondModuleRemovesItselfAndTheNextOneRegistersOnceTheFirstIsGone) {
    StartWithCoins(7);
    CoinModule* first = CoinModule::Instance.get();
    SceneObject* other = scene->CreateObject("OtherCoins");
    other->AddComponent<CoinModule>();
    Frame();
    // The newcomer gives way and the first module stays registered. By the end of the frame the
    // second component is gone.
    EXPECT_EQ(CoinModule::Instance.get(), first);
    EXPECT_EQ(other->GetComponent<CoinModule>(), nullptr);
    EXPECT_NE(scene->Find("OtherCoins"), nullptr);  // the object stays
    // Destroys the component only, not the object that carries it.
    scene->Destroy(first);
    Frame();
    EXPECT_FALSE(CoinModule::Instance);
    other->AddComponent<CoinModule>();
    // No frame has run since the component was added, so registration happens within AddComponent.
    ASSERT_TRUE(CoinModule::Instance);
    EXPECT_EQ(CoinModule::Total(), 7);
}

TEST_F(CoinsTest, ACoinTouchedByTheBodyAndBothWheelsInOneFrameCountsOnce) {
    StartWithCoins(0);
    Play();
    folder.Write("Fx/Burst.json", R"({ "version": 1, "name": "Burst" })");
    SceneObject* coin = scene->CreateObject("Coin", map()->gameObject());
    coin->transform().SetPosition({3, 2, 4});
    auto* script = coin->AddComponent<game::CoinScript>();
    script->coinValue = 5;
    script->fxCoin = Resources::LoadPrefab("Fx/Burst");
    Frame();
    // The coin was placed at z = 4; its script moves it onto the plane z = 0.
    EXPECT_EQ(coin->transform().position().z, 0);
    std::vector<BoxCollider2D*> parts;
    for (const char* name : {"Prop", "Body", "WheelBack", "WheelFront"}) {
        SceneObject* part = scene->CreateObject(name);
        part->tag = std::string(name) == "Prop" ? "PropsRb" : "Car";
        parts.push_back(part->AddComponent<BoxCollider2D>());
    }
    script->OnTriggerEnter2D(parts[0]);
    EXPECT_EQ(CoinModule::Total(), 0);  // a prop collects nothing
    // Calling the handler directly puts all three contacts in one frame, before the coin is
    // removed. Counting each would give 15 instead of 5.
    for (size_t i = 1; i < parts.size(); ++i) script->OnTriggerEnter2D(parts[i]);
    EXPECT_EQ(CoinModule::Total(), 5);
    Frame();
    EXPECT_EQ(scene->Find("Game/" + map()->gameObject()->name + "/Coin"), nullptr);
    // The burst hangs on the map rather than on the coin, so it outlives the coin.
    SceneObject* burst = map()->gameObject()->Find("Burst(Clone)");
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->transform().position().x, 3);
    EXPECT_FLOAT_EQ(burst->transform().position().y, 2);
}

TEST_F(CoinsTest, APulseInterruptedByASecondChangeRestartsFromRestAndEndsOnTheFinalBalance) {
    StartWithCoins(10);
    SceneObject* counter = scene->CreateObject("Counter");
    SceneObject* scaler = scene->CreateObject("Scaler", counter);
    auto* text = scaler->AddComponent<Text>();
    // Inactive until both references are set, so that the counter finds them when it wakes and
    // shows the balance at once.
    counter->SetActive(false);
    auto* animated = counter->AddComponent<game::CoinAnimated>();
    animated->_scaler = scaler;
    animated->_tCoin = text;
    counter->SetActive(true);
    EXPECT_EQ(text->text, "10");
    CoinModule::AddCoins(5);  // a gain: swells, the old number first
    EXPECT_EQ(text->text, "10");
    Frame(3);
    EXPECT_GT(scaler->transform().localScale().x, 1.0f);
    CoinModule::AddCoins(-12);  // a loss within the pulse
    // The second change cuts the first pulse short: the scale snaps back to 1 and the text to 15,
    // the number the loss starts from. Without the snap, the loss would start from a swollen size.
    EXPECT_EQ(scaler->transform().localScale().x, 1.0f);
    EXPECT_EQ(text->text, "15");
    Frame(4);
    EXPECT_LT(scaler->transform().localScale().x, 1.0f);
    Frame(20);
    // 10 + 5 - 12 = 3.
    EXPECT_EQ(text->text, "3");
    EXPECT_FLOAT_EQ(scaler->transform().localScale().x, 1.0f);
}

}  // namespace

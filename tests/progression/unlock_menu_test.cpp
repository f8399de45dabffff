/*
 * Runs the unlock gauge of the win screen through real wins. The stored level plus the stored
 * skipped levels give the progress; the gauge picks an entry whose range holds it, drops its
 * cover, then fills from the share before the win to the share after it. The next button waits for
 * the fill to end, and a full gauge stores the unlock. The rewarded path reaches the same end by
 * raising the skipped levels.
 */
#include <gtest/gtest.h>

#include "../flow/game_scene_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progression/unlock_menu.h"
#include "screens/menu_win.h"

using namespace engine;
using game::DataFill;
using game::UnlockMenu;
using States = game::Game::States;

namespace {

class UnlockMenuTest : public game_testing::GameSceneTest {
protected:
    // The small game with a gauge on its win screen (0.1 s drop and fill).
    void StartWithGauge(std::vector<DataFill> fills) {
        Start();
        SceneObject* win = Find("Canvas/MenuWin");
        SceneObject* root = scene->CreateObject("Gauge", win);
        // Inactive until every part is set, so the gauge never wakes half wired.
        root->SetActive(false);
        auto part = [&](const char* name) {
            SceneObject* o = scene->CreateObject(name, root);
            o->AddComponent<RectTransform>();
            return o;
        };
        gauge = root->AddComponent<UnlockMenu>();
        gauge->timeToDrop = gauge->timeToFill = 0.1f;
        gauge->_rtMoveScreen = part("Cover")->GetComponent<RectTransform>();
        gauge->_percentText = part("Percent")->AddComponent<Text>();
        gauge->_shadowImg = part("Shadow")->AddComponent<Image>();
        gauge->_fillerImg = part("Filler")->AddComponent<Image>();
        gauge->_barFill = part("Bar")->GetComponent<RectTransform>();
        SceneObject* reward = part("Reward");
        reward->AddComponent<Image>();
        gauge->_bReward = reward->AddComponent<Button>();
        gauge->dataFills = std::move(fills);
        // The win screen shows the gauge through this reference, so it is handed over once the
        // gauge is complete.
        win->GetComponent<game::MenuWin>()->unlockMenu = gauge;
    }
    // Wins the level `level` and lets the gauge run to its end.
    void Win(int level, int frames = 30) {
        // Winning raises the level by one before the gauge reads it, so Win(1) is judged at level
        // 2.
        saves.store.SetInt("LEVEL1", level);
        game()->set_state(States::Playing);
        Frame();
        game()->Win();
        Frame(frames);
    }
    bool shown(const std::string& path) const { return Find(path)->activeInHierarchy(); }
    std::string percent() const { return gauge->_percentText->text; }
    float fill() const { return gauge->_fillerImg->fillAmount; }
    // The bar grows by its right anchor, a fraction of its parent's width: 0.4 stands for 40%.
    float bar() const { return gauge->_barFill->anchorMax.x; }
    int stored(const char* key) const { return saves.store.GetInt(key, 0); }

    UnlockMenu* gauge = nullptr;
};

// An entry matches while min < progress <= max, and its share is (progress - min) / (max - min).
DataFill Entry(const char* name, int min, int max) {
    DataFill d;
    d.unlockName = name;
    d.minLevel = min;
    d.maxLevel = max;
    return d;
}

TEST_F(UnlockMenuTest, EachWinFillsOneStepAndTheVehicleUnlocksAtOnceWhenTheGaugeIsFull) {
    StartWithGauge({Entry("Drone", 0, 5)});
    Win(1, 3);  // level 2: the cover is still dropping
    ASSERT_TRUE(shown("Canvas/MenuWin/Gauge"));
    // Level 1 of 5 gives 20%, the share before this win; the fill then runs to 2 / 5 = 40%.
    EXPECT_EQ(percent(), "20%");
    EXPECT_FLOAT_EQ(bar(), 0.2f) << "the bar starts where the last win left it";
    EXPECT_FALSE(shown("Canvas/MenuWin/bNext"));
    EXPECT_FALSE(shown("Canvas/MenuWin/Gauge/Reward"));
    Frame(30);
    EXPECT_EQ(percent(), "40%");
    EXPECT_FLOAT_EQ(fill(), 0.4f);
    EXPECT_FLOAT_EQ(bar(), 0.4f) << "and fills with the silhouette";
    EXPECT_TRUE(shown("Canvas/MenuWin/bNext"));
    EXPECT_TRUE(shown("Canvas/MenuWin/Gauge/Reward"));
    EXPECT_EQ(stored("UnlockedObjDrone"), 0);

    Win(4, 6);  // level 5: the drop is over, the fill has just started
    // The unlock is stored as the fill begins, not when it reaches 100%, so it does not depend on
    // the player watching to the end.
    EXPECT_EQ(stored("UnlockedObjDrone"), 1);
    EXPECT_FALSE(shown("Canvas/MenuWin/bNext"));
    Frame(30);
    EXPECT_EQ(percent(), "100%");
    EXPECT_TRUE(shown("Canvas/MenuWin/bNext"));
    EXPECT_FALSE(shown("Canvas/MenuWin/Gauge/Reward"));

    // Unlocked and out of range: the next win shows no gauge and leaves the next button alone.
    Win(5);
    // Progress is now 6, beyond the entry's max of 5.
    EXPECT_FALSE(shown("Canvas/MenuWin/Gauge"));
    EXPECT_TRUE(shown("Canvas/MenuWin/bNext"));
}

TEST_F(UnlockMenuTest, TheLastMatchingEntryNotUnlockedIsShownAndItsPercentIsTruncated) {
    // The ranges overlap on purpose and the order counts, as the last match wins. The entry (3, 3)
    // can never match, because no progress is both above 3 and at most 3.
    StartWithGauge({Entry("Drone", 0, 6), Entry("JetSki", 1, 4), Entry("Empty", 3, 3)});
    struct Case {
        int level;
        int skipped;
        bool droneUnlocked;
        const char* shows;  // null: no gauge
    };
    // Level and skipped levels add up: 3 + 1 = 4 is still within JetSki's closed upper end, 5
    // leaves only Drone, 7 is past both, and 0 + 3 = 3 would pick Empty if the lower end were
    // closed too.
    const Case cases[] = {{2, 0, false, "JetSki"}, {5, 0, false, "Drone"},  {2, 0, true, "JetSki"},
                          {5, 0, true, nullptr},   {3, 1, false, "JetSki"}, {7, 0, false, nullptr},
                          {0, 3, false, "JetSki"}};
    for (const Case& c : cases) {
        saves.store.SetInt("LEVEL1", c.level);
        saves.store.SetInt("SkippedLevel", c.skipped);
        saves.store.SetInt("UnlockedObjDrone", c.droneUnlocked ? 1 : 0);
        // Asked directly, without a win, so the level counts exactly as stored.
        const DataFill* d = gauge->GetFillData();
        EXPECT_EQ(d ? d->unlockName : "none", c.shows ? c.shows : "none") << c.level << "+" << c.skipped;
    }
    // The last case left 3 skipped levels. With them the win below would count as 2 + 3 = 5 and
    // show Drone instead of JetSki.
    saves.store.SetInt("SkippedLevel", 0);
    saves.store.SetInt("UnlockedObjDrone", 0);
    Win(1);  // level 2, JetSki (1, 4]: a third
    EXPECT_EQ(percent(), "33%");
}

TEST_F(UnlockMenuTest, ARewardedUnlockCreditsExactlyWhatBringsTheProgressToTheEntrysMax) {
    StartWithGauge({Entry("Drone", 0, 10), Entry("JetSki", 10, 20)});
    // 7 of 10 levels, so the gauge stands at 70%.
    Win(6);  // level 7
    gauge->RewardUnlock();  // no rewarded ad in this build: nothing changes
    EXPECT_EQ(stored("UnlockedObjDrone"), 0);
    EXPECT_EQ(stored("SkippedLevel"), 0);
    EXPECT_EQ(percent(), "70%");
    EXPECT_TRUE(shown("Canvas/MenuWin/Gauge/Reward"));

    // Stands in for the ad reporting that it was watched, since no ad plays here.
    gauge->OnRewardResult(true);
    // 10 - 7 = 3: just enough to reach Drone's max without running into the next entry.
    EXPECT_EQ(stored("SkippedLevel"), 3);
    EXPECT_EQ(stored("UnlockedObjDrone"), 1);
    Frame(30);
    EXPECT_EQ(percent(), "100%");
    EXPECT_FALSE(shown("Canvas/MenuWin/Gauge/Reward"));

    Win(7, 3);  // level 8: progress 11, the jet ski from 7 + 3 = 10 (0 %) to 10 %
    EXPECT_EQ(percent(), "0%");
    Frame(30);
    EXPECT_EQ(percent(), "10%");
    gauge->OnRewardResult(true);
    // The stored value grows from 3 to 12, as the missing 20 - 11 = 9 levels are added to the
    // earlier credit.
    EXPECT_EQ(stored("SkippedLevel"), 12);  // 8 + 12 = 20, the jet ski's max
    EXPECT_EQ(stored("UnlockedObjJetSki"), 1);
}

TEST_F(UnlockMenuTest, TheHelicopterSwitchWidensOnlyTheFirstHelicopterEntry) {
    StartWithGauge({Entry("Drone", 0, 5), Entry("Helicopter", 5, 9), Entry("Helicopter", 9, 12)});
    gauge->AbAllUnlockHelicoChange();
    // The first helicopter entry goes from 5..9 to 1..50. The second has the same name, so a
    // change applied by name to every match would show in its min of 9.
    EXPECT_EQ(gauge->dataFills[1].minLevel, 1);
    EXPECT_EQ(gauge->dataFills[1].maxLevel, 50);
    EXPECT_EQ(gauge->dataFills[2].minLevel, 9);
    EXPECT_EQ(gauge->dataFills[0].maxLevel, 5);
}

}  // namespace

/*
 * Builds a shop screen in code and works it through its cells, tab and buttons. A tab hands its
 * skin line to the shop, which lists one cell per skin; clicking a cell selects its skin, and the
 * selection decides the preview, the price and which controls show. Buying or taking the reward
 * then changes ownership and the equipped skin, which the tests read back through the data manager
 * and the save store. The balance is compared with the price at selection, so a test that changes
 * coins or prices selects again before it looks at the controls.
 */
#include <gtest/gtest.h>

#include "../flow/game_scene_fixture.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/data_manager.h"
#include "progression/coin_module.h"
#include "progression/ui_shop.h"
#include "progression/ui_shop_tab_button.h"
#include "progression/ui_skin.h"

using namespace engine;
using game::UIShop;

namespace {

// The small game's skins: "Skins/CarLine" holds CarRed (owned by default) and CarBlue; a third
// line "Skins/GreyLine" starts with a skin nobody owns by default.
class ShopTest : public game_testing::GameSceneTest {
protected:
    // The assets are written in the constructor because they must exist before a test loads the
    // cell prefab or the grey line. Neither grey skin has a template, which the preview test at
    // the end relies on.
    ShopTest() {
        folder.Write("UI/Cell.json", R"({ "version": 1, "name": "Cell", "components": [ { "type": "RectTransform" },
            { "type": "Image" }, { "type": "Button" },
            { "type": "UISkin", "skinIcon": ".#Image", "bSkin": ".#Button", "iLocked": "Lock", "iSelected": "Selected" } ],
            "children": [ { "name": "Lock", "components": [ { "type": "RectTransform" } ] },
                          { "name": "Selected", "active": false, "components": [ { "type": "RectTransform" } ] } ] })");
        folder.Write("Skins/GreyLine.json",
                     R"({ "type": "SkinLineSO", "version": 1, "skins": ["Skins/Grey", "Skins/Ghost"] })");
        folder.Write("Skins/Grey.json", R"({ "type": "SkinSO", "version": 1, "price": 10 })");
        folder.Write("Skins/Ghost.json", R"({ "type": "SkinSO", "version": 1, "price": 10 })");
    }
    void StartShop(int coins) {
        // Stored before the coin module is added, so the module starts with this balance.
        saves.store.SetInt("COINS", coins);
        Load();
        root->AddComponent<game::CoinModule>();
        Frame();
        SceneObject* screen = scene->CreateObject("Shop", Find("Canvas"));
        // The screen stays inactive while it is wired, so the shop and its tab first wake with
        // their references set. Activating it earlier would start them with null widgets.
        screen->SetActive(false);
        screen->AddComponent<RectTransform>();
        shop = screen->AddComponent<UIShop>();
        auto widget = [&](const char* name) {
            SceneObject* o = scene->CreateObject(name, screen);
            o->AddComponent<RectTransform>();
            return o;
        };
        shop->content = widget("Content")->GetComponent<RectTransform>();
        shop->uISkinTemplate = Resources::LoadPrefab("UI/Cell");
        // The stage has no parent, so it lies outside the canvas; the preview model becomes its
        // child.
        shop->tPreviewSpawn = scene->CreateObject("Stage");
        shop->bEquip = widget("bEquip")->AddComponent<Button>();
        shop->equippedHint = widget("Hint");
        shop->bBuy = widget("bBuy")->AddComponent<Button>();
        shop->bRewardBuy = widget("bReward")->AddComponent<Button>();
        shop->tmpPrice = widget("Price")->AddComponent<Text>();
        SceneObject* tab = widget("Tab");
        auto* tabs = tab->AddComponent<game::UIShopTabButton>();
        tabs->skinLine = line("Car");
        tabs->tabButton = tab->AddComponent<Button>();
        // Makes the shop open on this tab's line, so the cells are listed without a click.
        tabs->firstSelected = true;
        screen->SetActive(true);
        Frame();
    }
    // Takes the short name: "Car" loads "Skins/CarLine".
    static std::shared_ptr<game::SkinLineSO> line(const std::string& name) {
        return Resources::Load<game::SkinLineSO>("Skins/" + name + "Line");
    }
    // Which of equip, hint, buy, reward are shown, as four letters ("E.." for equip alone).
    std::string controls() const {
        std::string s;
        s += shop->bEquip->gameObject()->activeSelf() ? 'E' : '.';
        s += shop->equippedHint->activeSelf() ? 'H' : '.';
        s += shop->bBuy->gameObject()->activeSelf() ? 'B' : '.';
        s += shop->bRewardBuy->gameObject()->activeSelf() ? 'R' : '.';
        return s;
    }
    // Returns the very object the shop uses, not a copy: tests compare it by pointer, and a price
    // set through it reaches the shop. The parameter hides the function of the same name, hence
    // the qualified call.
    std::shared_ptr<game::SkinSO> skin(const std::string& line, int i) const {
        return ShopTest::line(line)->skins[static_cast<size_t>(i)];
    }
    // Asks the data manager rather than the shop, so it tells what the game has equipped, not what
    // the screen shows.
    std::string equipped(const std::string& name) const {
        return root->GetComponent<game::DataManager>()->GetSkin(*line(name));
    }

    UIShop* shop = nullptr;
};

TEST_F(ShopTest, TheFirstTabListsItsLineAndTheControlsFollowOwnershipAndCoins) {
    StartShop(5);
    SceneObject* content = shop->content->gameObject();
    ASSERT_EQ(content->childCount(), 2);
    EXPECT_EQ(content->child(1)->GetComponent<game::UISkin>()->skin(), skin("Car", 1));

    // The click alone selects the skin and updates the controls; no frame is needed before they
    // are read.
    content->child(0)->GetComponent<Button>()->Click();  // CarRed: owned by default, equipped
    EXPECT_EQ(controls(), ".H..");
    EXPECT_TRUE(saves.store.GetInt("NAMESKINCarLineCarRed1", 0) == 1);  // written on first ask
    ASSERT_NE(shop->previewModel(), nullptr);
    EXPECT_EQ(shop->previewModel()->parent(), shop->tPreviewSpawn.get());

    struct Case {
        int coins;
        bool reacts;
        Color price;
    };
    // A price of 5 puts the two cases on either side of the limit: 4 coins are one short, 5 are
    // exactly enough.
    skin("Car", 1)->price = 5;
    for (Case c : {Case{4, false, {1, 0.47f, 0.45f, 1}}, Case{5, true, {1, 1, 1, 1}}}) {
        // Clears the balance first so that the case's coins are all there is. Added to the 5 coins
        // of the start, the first case would have 9 and could buy.
        game::CoinModule::Reset();
        game::CoinModule::AddCoins(c.coins);
        // The buy button and the price colour are worked out on selection, so each case selects
        // again.
        shop->SelectSkin(line("Car"), skin("Car", 1));
        // Too few coins do not hide the buy button; it stays visible but does not react, and the
        // price changes colour.
        EXPECT_EQ(controls(), "..BR") << c.coins;
        EXPECT_EQ(shop->bBuy->interactable, c.reacts) << c.coins;
        EXPECT_EQ(shop->tmpPrice->color, c.price) << c.coins;
        EXPECT_EQ(shop->tmpPrice->text, "5");
    }
    // Not the default, never chosen: the grey line's first skin is equipped but not owned.
    shop->SelectSkin(line("Grey"), skin("Grey", 0));
    // Being equipped rules out buying, and not being owned rules out both equip and the hint, so
    // no control is left.
    EXPECT_EQ(controls(), "....");
}

// A cell shows its lock and a faded picture while the skin is not owned, and its mark while the
// shop shows it.
TEST_F(ShopTest, CellsShowTheirLockUntilBoughtAndMarkTheSkinShown) {
    StartShop(5);
    skin("Car", 1)->price = 5;
    SceneObject* content = shop->content->gameObject();
    ASSERT_EQ(content->childCount(), 2);
    // Gives three letters per cell: L for the lock, S for the mark, f for a faded picture.
    // ".S.L.f" reads as a first cell owned and marked, and a second one locked and faded.
    auto look = [&] {
        std::string s;
        for (int i = 0; i < 2; ++i) {
            s += content->child(i)->Find("Lock")->activeSelf() ? 'L' : '.';
            s += content->child(i)->Find("Selected")->activeSelf() ? 'S' : '.';
            s += content->child(i)->GetComponent<Image>()->color.a < 1 ? 'f' : '.';
        }
        return s;
    };
    EXPECT_EQ(look(), ".S.L.f") << "opened on the skin driven now";
    content->child(1)->GetComponent<Button>()->Click();
    // A skin that is not owned can still be selected: the mark moves to it while its lock and fade
    // stay.
    EXPECT_EQ(look(), "...LSf");
    shop->bBuy->Click();
    // The purchase clears the lock and the fade within the click, and the mark stays where it was.
    EXPECT_EQ(look(), "....S.");
    content->child(0)->GetComponent<Button>()->Click();
    EXPECT_EQ(look(), ".S....");
}

TEST_F(ShopTest, BuyingWithTheExactPriceEquipsAndRebuildsTheVehiclesTooFewCoinsChangeNothing) {
    StartShop(4);
    skin("Car", 1)->price = 5;
    shop->SelectSkin(line("Car"), skin("Car", 1));
    // Called directly because the buy button does not react at 4 coins: the purchase has to check
    // the balance itself and leave coins, skin and controls alone.
    shop->BuySkin(line("Car"), skin("Car", 1));
    EXPECT_EQ(game::CoinModule::Total(), 4);
    EXPECT_EQ(equipped("Car"), "CarRed");
    EXPECT_EQ(controls(), "..BR");

    game::CoinModule::AddCoins(1);  // the balance is read at selection
    shop->SelectSkin(line("Car"), skin("Car", 1));
    Frame();
    // Taken after a frame, so it is the vehicle standing there just before the purchase.
    SceneObject* before = Find("Player")->child(0);
    shop->bBuy->Click();
    EXPECT_EQ(game::CoinModule::Total(), 0);
    EXPECT_EQ(saves.store.GetInt("COINS", -1), 0);
    EXPECT_EQ(equipped("Car"), "CarBlue");
    EXPECT_EQ(controls(), ".H..");
    Frame();
    ASSERT_GT(Find("Player")->childCount(), 0);
    // The old pointer is only compared, never followed, since the vehicle it named has been
    // replaced by now.
    EXPECT_NE(Find("Player")->child(0), before);
    EXPECT_NE(Find("Player")->child(0)->Find("CarBlue(Clone)"), nullptr);

    shop->SelectSkin(line("Car"), skin("Car", 0));
    // Owned but not equipped: only the equip button shows.
    EXPECT_EQ(controls(), "E...");
    shop->bEquip->Click();
    EXPECT_EQ(equipped("Car"), "CarRed");
}

// Opened with nothing selected, the shop shows the skin the player drives: its stage is never
// empty, and the equipped hint says so.
TEST_F(ShopTest, OpenedWithNothingChosenItShowsTheEquippedSkin) {
    StartShop(0);
    // Nothing was clicked; opening the shop made this selection.
    EXPECT_EQ(shop->selectedSkin(), skin("Car", 0));
    ASSERT_NE(shop->previewModel(), nullptr);
    EXPECT_EQ(controls(), ".H..");
    // A choice made stays when the shop is shown again.
    shop->SelectSkin(line("Car"), skin("Car", 1));
    // Showing the screen again runs its opening once more, which may fall back on the equipped
    // skin only when nothing is selected yet.
    shop->gameObject()->SetActive(false);
    shop->gameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(shop->selectedSkin(), skin("Car", 1));
}

TEST_F(ShopTest, TheRewardButtonUnlocksAndEquipsEvenWithoutAnAd) {
    // With no coins, the skin can only come from the reward and not from a purchase.
    StartShop(0);
    shop->SelectSkin(line("Car"), skin("Car", 1));
    shop->bRewardBuy->Click();
    EXPECT_EQ(equipped("Car"), "CarBlue");
    // Ownership is stored under its own key, apart from the equipped skin checked above.
    EXPECT_EQ(saves.store.GetInt("NAMESKINCarLineCarBlue1", 0), 1);
    EXPECT_EQ(controls(), ".H..");
}

// A tab is marked exactly while the shop lists its line, whoever switched the line.
TEST_F(ShopTest, TheTabOfTheLineListedIsMarked) {
    StartShop(0);
    auto* tab = Find("Canvas/Shop/Tab")->GetComponent<game::UIShopTabButton>();
    SceneObject* mark = scene->CreateObject("Mark", tab->gameObject());
    tab->shownMark = mark;
    // The mark is brought up to date during a frame, so each change here is followed by one before
    // the check.
    Frame();
    EXPECT_TRUE(mark->activeSelf()) << "opened on the car line";
    // Switches the line without touching the tab: the mark has to follow the line listed, not the
    // last click.
    shop->UpdateContent(line("Grey"));
    Frame();
    EXPECT_FALSE(mark->activeSelf());
    tab->tabButton->Click();
    Frame();
    EXPECT_TRUE(mark->activeSelf());
}

TEST_F(ShopTest, SwitchingTabsRebuildsTheCellsButKeepsTheSelectionAndItsPreview) {
    StartShop(0);
    shop->SelectSkin(line("Car"), skin("Car", 1));
    SceneObject* preview = shop->previewModel();
    auto* tab = Find("Canvas/Shop/Tab")->GetComponent<game::UIShopTabButton>();
    // Points the existing tab at the other line, which saves building a second tab.
    tab->skinLine = line("Grey");
    tab->tabButton->Click();
    Frame();
    SceneObject* content = shop->content->gameObject();
    // Both lines hold two skins. The count shows that the old cells are gone (four would remain
    // otherwise), and the skin of the first cell shows that the list is the new one.
    ASSERT_EQ(content->childCount(), 2);
    EXPECT_EQ(content->child(0)->GetComponent<game::UISkin>()->skin(), skin("Grey", 0));
    EXPECT_EQ(shop->selectedSkin(), skin("Car", 1));
    // The same pointer as before the switch: the model was kept, not built again.
    EXPECT_EQ(shop->previewModel(), preview);
    // A skin without a template shows no preview; the old one is gone at once.
    content->child(0)->GetComponent<Button>()->Click();
    // Checked with no frame in between, so the old model must leave the stage within the click.
    EXPECT_EQ(shop->previewModel(), nullptr);
    EXPECT_EQ(shop->tPreviewSpawn->childCount(), 0);
}

}  // namespace

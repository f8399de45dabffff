/*
 * Exercises the settings panel in two ways. The first fixture launches just the hub, after a test
 * has changed the configuration or the save store, and clicks buttons directly. The second starts
 * the whole game at a fixed screen size and sends pointer events, so that layout, hit testing and
 * the stacking of the panel over the home screen take part as well. In both, the store shows what
 * a switch wrote, and the button's tint or the active flag of the panel's content shows what the
 * player sees.
 */
#include <gtest/gtest.h>

#include "flow/game_scene_fixture.h"

#include <memory>
#include <string>

#include "base/zv_bootstrapper.h"
#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/platform/app_info.h"
#include "engine/platform/screen.h"
#include "engine/resources/resources.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "services/setting_manager.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

using namespace engine;
using namespace zorvan::kitbag;

namespace {

class SettingPanelTest : public ::testing::Test {
protected:
    // The initialiser of saved reads through config, so config must stay declared before saved;
    // members are initialised in order of declaration.
    SettingPanelTest()
        : config(Resources::Load<ZVConfig>("Config/ZVConfig")),
          saved{config->SoundEffect, config->SoundMusic, config->Vibration} {}
    // The hub's configuration is the cached asset: put back what a test changed.
    ~SettingPanelTest() override {
        config->SoundEffect = saved.effect;
        config->SoundMusic = saved.music;
        config->Vibration = saved.vibration;
    }

    // Starts a new hub from the current configuration and store, and runs one frame. The old scene
    // is destroyed before the new one is created, so two hubs do not exist side by side. The
    // returned panel is valid only until the next call.
    SettingManager* Launch() {
        scene.reset();
        scene = std::make_unique<Scene>();
        SceneObject* hub = game::ZVBootstrapper::ExecuteZVManager(*scene);
        scene->Frame(0.02f);
        return hub ? hub->GetComponent<ZVManager>()->settingManager.get() : nullptr;
    }
    // Looks at the button's own flag and not at its parents, so an offered switch counts as shown
    // even while the panel's content is closed.
    static bool Shown(const Ref<Button>& b) { return b && b->gameObject()->activeSelf(); }
    static Color TintOf(const Ref<Button>& b) { return b->gameObject()->GetComponent<Image>()->color; }

    FreshSaveStore saves;
    std::shared_ptr<ZVConfig> config;
    struct Switches {
        bool effect, music, vibration;
    } saved;
    std::unique_ptr<Scene> scene;
};

TEST_F(SettingPanelTest, OffersExactlyTheSwitchesTheConfigurationOffers) {
    struct Case {
        bool effect, music, vibration;
    };
    // Each round launches anew because the switches are set up from the configuration at launch.
    // The label names the failing case: 100 is sound effects alone, 011 is music and vibration.
    for (Case c :
         {Case{true, true, true}, Case{true, false, false}, Case{false, true, true}, Case{false, false, false}}) {
        config->SoundEffect = c.effect;
        config->SoundMusic = c.music;
        config->Vibration = c.vibration;
        SettingManager* panel = Launch();
        ASSERT_NE(panel, nullptr);
        const std::string label = std::to_string(c.effect) + std::to_string(c.music) + std::to_string(c.vibration);
        EXPECT_EQ(Shown(panel->bSoundEffect), c.effect) << label;
        EXPECT_EQ(Shown(panel->bSoundMusic), c.music) << label;
        EXPECT_EQ(Shown(panel->bVibration), c.vibration) << label;
        // The game ships many languages, so the language button is always offered, and its row with it.
        EXPECT_TRUE(Shown(panel->bLang)) << label;
        EXPECT_TRUE(Shown(panel->bDataPrivacy)) << label;
        EXPECT_TRUE(panel->panelBts->activeSelf()) << label;
        EXPECT_FALSE(panel->content->activeSelf()) << label;
    }
}

TEST_F(SettingPanelTest, EachSwitchTogglesItsStoredChoiceAndItsTint) {
    saves.store.SetInt("SOUNDMUSIC1", 0);  // a choice from an earlier run shows at once
    SettingManager* panel = Launch();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TintOf(panel->bSoundMusic), SettingManager::COLOR_OFF);
    EXPECT_EQ(TintOf(panel->bSoundEffect), SettingManager::COLOR_ON);
    panel->Show();
    scene->Frame(0.02f);
    struct Case {
        Ref<Button> button;
        const char* key;
        bool startsOn;
    };
    // Two clicks bring a switch back to its start. Music begins at the stored 0, goes to 1 and
    // returns to 0; the other two have nothing stored, count as on, and go to 0 and then 1.
    for (const Case& c :
         {Case{panel->bSoundEffect, "SOUNDEFFECT1", true}, Case{panel->bSoundMusic, "SOUNDMUSIC1", false},
          Case{panel->bVibration, "VIBRATION1", true}}) {
        c.button->Click();
        // The default of -1 tells a key that was not written from a stored 0.
        EXPECT_EQ(saves.store.GetInt(c.key, -1), c.startsOn ? 0 : 1) << c.key;
        EXPECT_EQ(TintOf(c.button), c.startsOn ? SettingManager::COLOR_OFF : SettingManager::COLOR_ON) << c.key;
        c.button->Click();
        EXPECT_EQ(saves.store.GetInt(c.key, -1), c.startsOn ? 1 : 0) << c.key;
        EXPECT_EQ(TintOf(c.button), c.startsOn ? SettingManager::COLOR_ON : SettingManager::COLOR_OFF) << c.key;
    }
}

TEST_F(SettingPanelTest, BothCloseButtonsHideThePanel) {
    SettingManager* panel = Launch();
    ASSERT_NE(panel, nullptr);
    for (Ref<Button> close : {panel->bClose, panel->bCloseBlackBG}) {
        panel->Show();
        scene->Frame(0.02f);
        ASSERT_TRUE(panel->content->activeInHierarchy());
        close->Click();
        // No frame runs after the click, so closing has to take effect at once.
        EXPECT_FALSE(panel->content->activeSelf()) << close->gameObject()->name;
    }
}

TEST_F(SettingPanelTest, VersionLineNamesAppAndKitAndTheSampleWhenThereIsOne) {
    const std::string base = "v" + AppInfo::Version() + "  sdk" + ZVConfig::VERSION;
    // The panel is used within the same statement, before the next launch destroys it.
    EXPECT_EQ(Launch()->tVersion->text, base);
    saves.store.SetString("ZV_PLAYER_SAMPLE1", "B");
    EXPECT_EQ(Launch()->tVersion->text, base + " (B)");
}

// The app's start: the hub, then the game scene, tapped through the input layer as a player taps.
class SettingPanelTapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size is set before the game starts, so that the interface is built for this portrait
        // screen.
        Screen::SetSize(624, 1344);
        root = game_testing::StartShippedGame(scene);
        ASSERT_NE(root, nullptr);
        Frame(3);
    }
    void TearDown() override { Screen::SetSize(savedW, savedH); }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    }
    // Taps the centre of a widget as one finger would. Layout runs first because the centre is
    // wrong while positions are stale, and the point is converted from interface to input
    // coordinates. Down and up each get a frame of their own, so the event system sees a press and
    // then a release. A null widget fails the test but ends only this helper, not the caller.
    void Tap(SceneObject* widget) {
        ASSERT_NE(widget, nullptr);
        UiSystem::Of(scene).Layout();
        Vec2 at = EventSystem::UiToInput(widget->GetComponent<RectTransform>()->ScreenCenter());
        Input::Of(scene).InjectPointer(1, PointerPhase::Down, at);
        Frame();
        Input::Of(scene).InjectPointer(1, PointerPhase::Up, at);
        Frame();
    }

    FreshSaveStore saves;
    LogCapture log;
    Scene scene;
    SceneObject* root = nullptr;
    // Read when the fixture is constructed, before SetUp changes the size, so TearDown can restore
    // it for later tests.
    int savedW = Screen::width();
    int savedH = Screen::height();
};

TEST_F(SettingPanelTapTest, TheHomeSettingsButtonOpensThePanelOverTheGame) {
    SettingManager* panel = ZVManager::instance->settingManager.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_FALSE(panel->content->activeSelf());
    Tap(root->Find("Canvas/MenuHome/bSetting"));
    ASSERT_TRUE(panel->content->activeInHierarchy());
    // The panel lies over the home screen: its switches take the taps.
    Tap(panel->bSoundEffect->gameObject());
    EXPECT_EQ(saves.store.GetInt("SOUNDEFFECT1", -1), 0);
    Tap(panel->bClose->gameObject());
    EXPECT_FALSE(panel->content->activeSelf());
    // The capture is a member and exists before SetUp, so errors logged while the game started
    // count too.
    for (const auto& e : log.entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

}  // namespace

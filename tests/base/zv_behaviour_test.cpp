/*
 * Checks the services that game behaviours share: delayed callbacks, screen scale, logging, the
 * on-screen keyboard, event channels and the hub that components find. Most tests put a probe
 * component into a scene and step it by hand in frames of 0.02 s, so time moves only when a test
 * says so. Screen size, development switch and keyboard provider are static state, which the tests
 * that change them set again before they end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/event_so.h"
#include "base/zv_behaviour.h"
#include "base/zv_bootstrapper.h"
#include "engine/platform/build_info.h"
#include "engine/platform/screen.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "services/zv_manager.h"

using namespace engine;
using game::ZVBehaviour;

namespace {

constexpr float kFrame = 0.02f;

// A bare behaviour that notes when it is destroyed outside a quit.
struct Probe : ZVBehaviour {
    bool destroyedNotQuitting = false;
    void OnDestroyNotQuitting() override { destroyedNotQuitting = true; }
};

class ZVBehaviourTest : public ::testing::Test {
protected:
    Probe* MakeProbe(const char* name = "Probe") { return scene.CreateObject(name)->AddComponent<Probe>(); }
    void Run(float seconds) {
        // Adding a half rounds to the nearest frame, so 0.9 s makes 45 frames even if the float
        // division falls just short of it.
        int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    Scene scene;
};

TEST_F(ZVBehaviourTest, InvokeCallbackNeverRunsInsideTheCall) {
    Probe* p = MakeProbe();
    int calls = 0;
    // A delay of zero or less still waits for the next frame, and both callbacks run once.
    p->InvokeCallback(0, [&] { ++calls; });
    p->InvokeCallback(-1, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    scene.Frame(kFrame);
    EXPECT_EQ(calls, 2);
    scene.Frame(kFrame);
    EXPECT_EQ(calls, 2);
}

TEST_F(ZVBehaviourTest, RepeatingCallbackKeepsItsBeatUntilTheObjectIsHidden) {
    Probe* p = MakeProbe();
    std::vector<double> times;
    // The first call comes after 0.5 s and the rest 1 s apart, so 3.2 s hold calls at 0.5, 1.5 and
    // 2.5. Had hiding not ended the routine, the calls due from 3.5 s on would show up after the
    // object is displayed again.
    p->InvokeCallbackRepeating(0.5f, 1.0f, [&] { times.push_back(scene.time.time); });
    Run(3.2f);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0], 0.5, kFrame);
    EXPECT_NEAR(times[1], 1.5, kFrame);
    EXPECT_NEAR(times[2], 2.5, kFrame);
    p->Hide();
    Run(1.0f);
    p->Display();
    Run(2.0f);
    EXPECT_EQ(times.size(), 3u);  // stopped for good, not resumed by showing
}

TEST_F(ZVBehaviourTest, GameTimeCallbacksWaitWhileTimeStandsStillRealTimeOnesDoNot) {
    Probe* p = MakeProbe();
    bool game = false, real = false;
    p->InvokeCallback(1, [&] { game = true; });
    // The last argument selects real time, which goes on at time scale 0: after 0.9 s the callback
    // is still waiting, after 1.1 s it has run. The game-time one has used up none of its delay
    // and needs the full second once the scale is back at 1.
    p->InvokeCallback(
        1, [&] { real = true; }, true);
    scene.time.timeScale = 0;
    Run(0.9f);
    EXPECT_FALSE(real);
    Run(0.2f);
    EXPECT_TRUE(real);
    Run(5.0f);
    EXPECT_FALSE(game);
    scene.time.timeScale = 1;
    Run(1.1f);
    EXPECT_TRUE(game);
}

TEST_F(ZVBehaviourTest, HiddenOrDestroyedOwnersNeverGetTheirCallback) {
    Probe* hidden = MakeProbe("Hidden");
    Probe* doomed = MakeProbe("Doomed");
    Probe* disabled = MakeProbe("Disabled");
    int calls = 0;
    // The weights 1, 10 and 100 make the sum tell who ran: 100 means the disabled probe alone.
    hidden->InvokeCallback(0.1f, [&] { calls += 1; });
    doomed->InvokeCallback(0.1f, [&] { calls += 10; });
    disabled->InvokeCallback(0.1f, [&] { calls += 100; });
    // Showing the object again at once does not bring the callback back.
    hidden->Hide();
    hidden->Display();
    scene.Destroy(doomed->gameObject());
    disabled->SetEnabled(false);  // disabling alone does not stop routines
    Run(0.5f);
    EXPECT_EQ(calls, 100);
}

TEST_F(ZVBehaviourTest, QuitSkipsOnDestroyNotQuittingButADestroyDuringPlayRunsIt) {
    Probe* a = MakeProbe("A");
    Probe* b = MakeProbe("B");
    scene.Frame(kFrame);
    scene.DestroyImmediate(a->gameObject());
    // a is gone; its flag was set before: check through a probe that records into a shared place.
    bool bFlag = false;
    // Writes through a pointer to a flag outside the component, which can still be read once the
    // component is destroyed.
    struct Watch : Probe {
        bool* out = nullptr;
        void OnDestroyNotQuitting() override { *out = true; }
    };
    auto* w = scene.CreateObject("W")->AddComponent<Watch>();
    w->out = &bFlag;
    scene.Quit();
    EXPECT_FALSE(bFlag);
    (void)b;

    // The first scene has already quit, so destruction during play needs a scene of its own.
    Scene other;
    bool during = false;
    auto* w2 = other.CreateObject("W2")->AddComponent<Watch>();
    w2->out = &during;
    other.DestroyImmediate(w2->gameObject());
    EXPECT_TRUE(during);
}

TEST(ZVBehaviourScreenTest, ScaleFactorsRelateTheScreenToThePortraitLayout) {
    struct Case {
        int w, h;
        float sw, sh;
    };
    // The layout is 1248 by 2688, and width and height scale apart: 1080 by 1920 gives about 0.865
    // across and 0.714 down.
    for (Case c : {Case{1248, 2688, 1.0f, 1.0f}, Case{624, 1344, 0.5f, 0.5f},
                   Case{1080, 1920, 1080 / 1248.0f, 1920 / 2688.0f}}) {
        Screen::SetSize(c.w, c.h);
        EXPECT_FLOAT_EQ(ZVBehaviour::ScreenScaleW(), c.sw);
        EXPECT_FLOAT_EQ(ZVBehaviour::ScreenScaleH(), c.sh);
    }
    // The size outlives the test, so it is left at a fixed portrait size for whatever runs next.
    Screen::SetSize(624, 1344);
}

TEST(ZVBehaviourLogTest, LoggingWritesOnlyInTestBuilds) {
    // Remembered so the last line can put the switch back.
    bool wasDev = IsDevelopmentBuild();
    LogCapture log;
    SetDevelopmentSwitch(false);
    ZVBehaviour::DebugLog("quiet");
    // Values other than text are accepted as well; 3.5 below must arrive as the text 3.5.
    ZVBehaviour::DebugLogError(42);
    EXPECT_TRUE(log.entries().empty());
    SetDevelopmentSwitch(true);
    ZVBehaviour::DebugLogWarning(3.5);
    ZVBehaviour::DebugLogError("loud");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "3.5"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "loud"));
    SetDevelopmentSwitch(wasDev);
}

// A keyboard the test closes by hand: visible while open, then reporting the chosen result.
struct FakeKeyboard : OnScreenKeyboard {
    bool open = true;
    KeyboardStatus result = KeyboardStatus::Done;
    std::string typed;
    bool active() const override { return open; }
    KeyboardStatus status() const override { return open ? KeyboardStatus::Visible : result; }
    std::string text() const override { return typed; }
};

TEST_F(ZVBehaviourTest, KeyboardActionRunsOnlyForAConfirmedEntry) {
    Probe* p = MakeProbe();
    std::vector<std::string> entered;
    auto record = [&](const std::string& t) { entered.push_back(t); };

    // Without a provider there is no keyboard to confirm, so the action must not run.
    Keyboards::SetProvider(nullptr);
    p->OpenKeyboard(record, "no keyboard");
    Run(0.1f);
    EXPECT_TRUE(entered.empty());

    for (auto status : {KeyboardStatus::Canceled, KeyboardStatus::LostFocus, KeyboardStatus::Done}) {
        auto kb = std::make_shared<FakeKeyboard>();
        KeyboardOptions seen;
        // The lambda refers to locals of this pass, so it must be replaced or cleared before
        // another keyboard is opened; the next pass or the line after the loop does that.
        Keyboards::SetProvider([&](const KeyboardOptions& o) {
            seen = o;
            return kb;
        });
        p->OpenKeyboard(record, "Bob", KeyboardType::Default, true, false, false, false, "name", 12);
        EXPECT_EQ(seen.text, "Bob");
        EXPECT_EQ(seen.characterLimit, 12);
        Run(0.1f);
        // Typed after opening, so the action has to get the text as it stands at the close and not
        // the initial Bob. All three passes type Alice, and the single entry comes from the one
        // that ends in Done.
        kb->typed = "Alice";
        kb->result = status;
        kb->open = false;
        Run(0.1f);
    }
    Keyboards::SetProvider(nullptr);
    EXPECT_THAT(entered, ::testing::ElementsAre("Alice"));
}

TEST(EventSOTest, ListenersRunInOrderAndRemovalTakesOneAddition) {
    game::EventSO channel;
    std::vector<std::string> heard;
    // The data must hold a bool, since any_cast throws on another type. True prints as 1, hence a1
    // in the list below.
    auto a = channel.AddListener(
        [&](std::type_index, const std::any& d) { heard.push_back("a" + std::to_string(std::any_cast<bool>(d))); });
    channel.AddListener([&](std::type_index s, const std::any&) { heard.push_back(s == typeid(Probe) ? "b" : "?"); });
    auto a2 = channel.AddListener([&](std::type_index, const std::any&) { heard.push_back("a"); });
    channel.Invoke(typeid(Probe), true);
    EXPECT_THAT(heard, ::testing::ElementsAre("a1", "b", "a"));
    heard.clear();
    channel.RemoveListener(a2);
    channel.RemoveListener(a2);  // not there any more: nothing changes
    channel.RemoveListener(a);
    channel.Invoke(typeid(Probe), false);
    EXPECT_THAT(heard, ::testing::ElementsAre("b"));
}

TEST(BootstrapperTest, TheHubIsClonedFirstAndEveryComponentFindsIt) {
    LogCapture log;
    Scene scene;
    SceneObject* hub = game::ZVBootstrapper::ExecuteZVManager(scene);
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(scene.IsPersistent(hub));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Kitbag] ZVManager : Initialize !"));
    // Created after the hub and never told about it, yet it must find the same manager.
    auto* probe = scene.CreateObject("Later")->AddComponent<Probe>();
    EXPECT_EQ(probe->zvManager(), hub->GetComponent<zorvan::kitbag::ZVManager>());
    // Unloading drops the ordinary object and leaves the hub, as a change of scene would need.
    scene.UnloadNonPersistent();
    EXPECT_NE(scene.Find(hub->name), nullptr);
    EXPECT_EQ(scene.Find("Later"), nullptr);
}

}  // namespace

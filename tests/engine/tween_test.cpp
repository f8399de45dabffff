/*
 * Drives tweens by stepping a scene with a fixed frame time, then checks positions, callbacks and
 * frame counts. The easing tests call the curves directly; the rest start tweens through Tweens,
 * advance them with scene.Frame and look at the object or at TweenSystem's playing count. A tween
 * starts without a further call, so delay, ease, loops and callbacks are set before the next
 * frame. Final values are often compared exactly, because a finished tween must land on its target
 * and not merely near it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/common/log.h"
#include "engine/scene/scene.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "test_components.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// The frame counts in the tests follow from this value: 0.1 s is 5 frames and 0.25 s is 13, since
// 12 frames reach only 0.24 s. Changing it means reworking them.
constexpr float kFrame = 0.02f;

class TweenTest : public ::testing::Test {
protected:
    Scene scene;
    // Initialised from scene, so it must stay declared after it.
    SceneObject* object = scene.CreateObject("Button");
    float y() const { return object->transform().localPosition().y; }
    // Runs frames until `done` or the limit; returns the frames run.
    template <class F> int RunUntil(F done, int limit = 1000) {
        // The condition is tested before each frame, so one that already holds gives 0. A result
        // equal to the limit can mean that it never held, which is why callers check the outcome
        // as well.
        int n = 0;
        while (!done() && n < limit) {
            scene.Frame(kFrame);
            ++n;
        }
        return n;
    }
};

// The order matters: the name test below compares this list entry by entry with the reflected enum
// names, so a new curve must go in at the same place in both.
const Ease kAllEases[] = {
    Ease::Linear,      Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,
    Ease::InOutCubic,  Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,   Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce, Ease::InSine,    Ease::OutSine,    Ease::InOutSine,
};

TEST(Easing, EveryCurveStartsAndEndsExactlyAndIsContinuousAtTheMiddle) {
    for (Ease e : kAllEases) {
        // Both ends are compared exactly. Curves built from sines or powers can miss 0 or 1 by a
        // rounding error, and a tween would then stop beside its target.
        EXPECT_EQ(Evaluate(e, 0), 0) << static_cast<int>(e);
        EXPECT_EQ(Evaluate(e, 1), 1) << static_cast<int>(e);
        // In-out curves join their halves at 0.5; every curve is continuous there.
        EXPECT_NEAR(Evaluate(e, 0.5f - 1e-4f), Evaluate(e, 0.5f + 1e-4f), 5e-3f) << static_cast<int>(e);
    }
    // Known values of the standard formulas.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    // One minus the cube of the remaining half: 1 - 0.125 = 0.875.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutCubic, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuart, 0.25f), 8 * 0.25f * 0.25f * 0.25f * 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutBounce, 0.5f), 0.765625f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0) << "in-back first pulls back";
}

TEST(Easing, EveryCurveHasItsAuthoredName) {
    auto names = ReflectEnumNames(Ease{});
    // An assert rather than an expect: with more names than entries, the loop would index past the
    // end of the array.
    ASSERT_EQ(names.size(), std::size(kAllEases));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i].value, static_cast<int>(kAllEases[i])) << names[i].name;
}

TEST(Easing, OutBackOvershootsByTheStandardTenPercent) {
    float peak = 0;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, static_cast<float>(i) / 1000));
    EXPECT_NEAR(peak, 1.1f, 0.005f);
}

TEST_F(TweenTest, OutBackMoveOvershootsAndLandsExactlyOnTarget) {
    object->transform().SetLocalPosition({0, 0.2f, 0});
    int completions = 0;
    Tweens::LocalMoveY(object, -0.2f, 0.25f)->SetEase(Ease::OutBack).OnComplete([&] { ++completions; });
    float lowest = 1;
    // The count includes the frame in which the completion ran, as the condition is looked at
    // again right after it.
    int frames = RunUntil([&] { return completions > 0; });
    for (int i = 0; i < 5; ++i) scene.Frame(kFrame);  // nothing moves after the end
    // Record the path on a second run to see the overshoot.
    object->transform().SetLocalPosition({0, 0.2f, 0});
    // From 0.2 to -0.2 is a distance of 0.4, so a ten percent overshoot dips to about -0.24. The
    // check below asks for lower than -0.22, as frames may step over the lowest point itself.
    auto again = Tweens::LocalMoveY(object, -0.2f, 0.25f);
    again->SetEase(Ease::OutBack);
    while (again->playing()) {
        scene.Frame(kFrame);
        lowest = std::min(lowest, y());
    }
    EXPECT_EQ(frames, 13);  // 0.25 s at 0.02 s a frame
    EXPECT_EQ(completions, 1);
    EXPECT_LT(lowest, -0.2f - 0.02f) << "goes past the target";
    EXPECT_EQ(y(), -0.2f) << "lands exactly";
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
    bool completed = false;
    auto tween = Tweens::LocalMoveX(object, 10, 1);
    tween->OnComplete([&] { completed = true; });
    Tweens::Scale(object, {2, 2, 2}, 1);
    // 25 frames are 0.5 s, half of the tween's second. No ease was set and the move is expected to
    // be linear, so x should be near 5.
    for (int i = 0; i < 25; ++i) scene.Frame(kFrame);
    float x = object->transform().localPosition().x;
    // The result counts the tweens stopped: the move and the scale, both aimed at this object.
    EXPECT_EQ(Tweens::Kill(object), 2);
    for (int i = 0; i < 50; ++i) scene.Frame(kFrame);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(tween->killed());
    EXPECT_EQ(object->transform().localPosition().x, x);
    EXPECT_NEAR(x, 5, 0.01f);
    EXPECT_EQ(TweenSystem::Of(scene).playingCount(), 0u);
}

TEST_F(TweenTest, KillReachesTheTargetsStepsInsideASequenceOfOthers) {
    SceneObject* other = scene.CreateObject("Other");
    bool sequenceDone = false;
    auto seq = Tweens::NewSequence(&scene);
    // Join starts the second move together with the first, so both run from 0 to 0.2 s.
    seq->Append(Tweens::LocalMoveX(object, 1, 0.2f)).Join(Tweens::LocalMoveX(other, 1, 0.2f));
    seq->OnComplete([&] { sequenceDone = true; });
    for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
    // Only the object's own step is killed, hence 1. The sequence and the other object's step run
    // on, and the sequence still completes with one step dead.
    EXPECT_EQ(Tweens::Kill(object), 1);
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    // Five frames are 0.1 s of 0.2 s, so the killed step stays at 0.5 while the other goes on to
    // 1.
    EXPECT_NEAR(object->transform().localPosition().x, 0.5f, 1e-5f);
    EXPECT_EQ(other->transform().localPosition().x, 1);
    EXPECT_TRUE(sequenceDone);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCallsBack) {
    bool completed = false;
    Tweens::LocalMoveX(object, 10, 1)->OnComplete([&] { completed = true; });
    scene.Frame(kFrame);
    // No frame follows, so both the jump to 10 and the callback must have happened by the time
    // Kill returns.
    Tweens::Kill(object, true);
    EXPECT_TRUE(completed);
    EXPECT_EQ(object->transform().localPosition().x, 10);
}

TEST_F(TweenTest, ATweenStartedFromACompletionRunsAfterTheKillOfItsTarget) {
    // Swell and shrink back, restarted on each change: the pattern of an animated counter.
    Vec3 base{1, 1, 1};
    auto swell = [&] {
        // Must come before the scale is reset: a tween still running would write its own scale
        // over it in the next frame. Killing without completion also keeps the old swell from
        // starting its shrink.
        Tweens::Kill(object);
        object->transform().SetLocalScale(base);
        // The shrink is started from inside the swell's completion, while the tween system is
        // still busy with that swell. If it were lost there, the scale would stay at 1.2.
        Tweens::Scale(object, base * 1.2f, 0.125f)->OnComplete([&] { Tweens::Scale(object, base, 0.125f); });
    };
    swell();
    for (int i = 0; i < 3; ++i) scene.Frame(kFrame);
    swell();  // the first run is cut short
    // The count must not touch 0 between swell and shrink, or this loop would end too early and
    // the scale check would fail.
    RunUntil([&] { return TweenSystem::Of(scene).playingCount() == 0; });
    EXPECT_EQ(object->transform().localScale(), base);
}

TEST_F(TweenTest, SequenceOfThreeCompletesOnceAfterTheSumOfItsDurations) {
    // The crumbling-brick shake: three in-out-quart moves, their heights fixed from the start.
    const float y0 = 1;
    object->transform().SetLocalPosition({0, y0, 0});
    std::vector<float> reached;
    auto note = [&] { reached.push_back(y()); };
    int completions = 0;
    auto seq = Tweens::NewSequence(&scene);
    seq->Append(Tweens::LocalMoveY(object, y0 - 0.1f, 0.1f)->SetEase(Ease::InOutQuart).OnComplete(note))
        .Append(Tweens::LocalMoveY(object, y0 + 0.2f, 0.2f)->SetEase(Ease::InOutQuart).OnComplete(note))
        .Append(Tweens::LocalMoveY(object, y0 - 0.1f, 0.1f)->SetEase(Ease::InOutQuart).OnComplete(note))
        .OnComplete([&] { ++completions; });
    EXPECT_FLOAT_EQ(seq->duration(), 0.4f);
    EXPECT_EQ(TweenSystem::Of(scene).playingCount(), 1u) << "the children belong to the sequence";

    // 0.4 s is 20 frames exactly, so rounding in the summed time must not cost a 21st. The ten
    // extra frames afterwards would show a second completion.
    int frames = RunUntil([&] { return completions > 0; });
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(completions, 1);
    // Elements are compared exactly, so the expected values repeat the same float expressions as
    // the targets.
    EXPECT_THAT(reached, ElementsAre(y0 - 0.1f, y0 + 0.2f, y0 - 0.1f));
    EXPECT_EQ(y(), y0 - 0.1f);
}

TEST_F(TweenTest, ALongFramePlaysEveryChildOfASequenceInOrder) {
    std::vector<std::string> order;
    auto seq = Tweens::NewSequence(&scene);
    seq->Append(Tweens::LocalMoveX(object, 1, 0.1f)->OnComplete([&] { order.push_back("a"); }))
        .AppendCallback([&] { order.push_back("call"); })
        .AppendInterval(0.1f)
        .Append(Tweens::LocalMoveX(object, 3, 0.1f)->OnComplete([&] { order.push_back("b"); }))
        .Join(Tweens::Scale(object, {2, 2, 2}, 0.05f)->OnComplete([&] { order.push_back("joined"); }))
        .OnComplete([&] { order.push_back("done"); });
    // One frame covers the whole 0.3 s. "a" ends at 0.1, the interval at 0.2, then "b" runs to 0.3
    // and "joined" to 0.25. Although "joined" ends sooner, "b" is reported first, because both
    // start at 0.2 and "b" was added first.
    scene.Frame(1.0f);
    EXPECT_THAT(order, ElementsAre("a", "call", "b", "joined", "done")) << "by start, then order of addition";
    EXPECT_EQ(object->transform().localPosition().x, 3);
    EXPECT_EQ(object->transform().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, LoopingSequenceRewindsAndCallsBackEachLoop) {
    int calls = 0, loopsDone = 0;
    auto seq = Tweens::NewSequence(&scene);
    seq->Append(Tweens::LocalMoveX(object, 1, 0.1f)).AppendCallback([&] { ++calls; });
    seq->SetLoops(3).OnComplete([&] { ++loopsDone; });
    std::vector<float> xs;
    // The position is recorded after each frame, including the one that ends the sequence, so
    // three loops of 0.1 s give 15 entries.
    while (seq->playing()) {
        scene.Frame(kFrame);
        xs.push_back(object->transform().localPosition().x);
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(loopsDone, 1);
    EXPECT_EQ(xs.size(), 15u);
    // Index 5 is the first frame of the second loop: 0.02 s of 0.1 s puts x near 0.2. Without the
    // rewind it would still be at 1.
    EXPECT_LT(xs[5], 0.5f) << "the second loop starts from the beginning again";
    EXPECT_EQ(xs.back(), 1);
}

TEST_F(TweenTest, YoyoSequencePlaysItsChildrenBackwardsToTheStart) {
    auto seq = Tweens::NewSequence(&scene);
    seq->Append(Tweens::LocalMoveX(object, 1, 0.1f)).Append(Tweens::LocalMoveY(object, 2, 0.1f));
    seq->SetLoops(2, LoopType::Yoyo);
    // Ten frames are one full pass forwards. The way back then takes ten more: y returns to 0 in
    // the first five while x waits at 1, and x returns in the last five.
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    EXPECT_EQ(object->transform().localPosition(), (Vec3{1, 2, 0}));
    for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
    EXPECT_EQ(object->transform().localPosition(), (Vec3{1, 0, 0})) << "the second child has run back first";
    for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
    EXPECT_TRUE(seq->completed());
    EXPECT_EQ(object->transform().localPosition(), (Vec3{0, 0, 0}));
}

TEST_F(TweenTest, SequencesRefuseWhatTheyCannotPlay) {
    LogCapture log;
    auto seq = Tweens::NewSequence(&scene);
    auto tween = Tweens::LocalMoveX(object, 1, 0.1f);
    seq->Append(tween);
    Tweens::NewSequence(&scene)->Append(tween);  // already in one
    seq->Append(TweenPtr{});
    // Starts the first sequence, which closes it to further steps.
    scene.Frame(kFrame);
    seq->Append(Tweens::LocalMoveX(object, 2, 0.1f));  // too late: it has started
    // Of the three appends to seq, only the first counts. The errors come from the tween already
    // owned, the null pointer and the late append.
    EXPECT_EQ(seq->childCount(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsQuietly) {
    bool completed = false, updatedAfter = false, destroyed = false;
    auto move = Tweens::LocalMove(object, {5, 5, 0}, 1);
    // Copies the flag instead of setting true, so updatedAfter turns true only if an update runs
    // once destroyed has been set below.
    move->OnComplete([&] { completed = true; }).OnUpdate([&] { updatedAfter = destroyed; });
    auto* holder = object->AddComponent<testing_components::Recorder>();
    int shown = 0;
    // The three tweens are tied to the object in different ways: the move directly, this counter
    // through a component on it, and the sequence through SetTarget. All must end with it.
    Tweens::Counter(holder, 0, 100, 1, [&](int v) { shown = v; });
    auto seq = Tweens::NewSequence(&scene);
    seq->Append(Tweens::Scale(object, {3, 3, 3}, 1)).SetTarget(object);
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    scene.Destroy(object);
    scene.Frame(kFrame);  // the object goes at the end of this frame
    destroyed = true;
    // 60 frames are 1.2 s, longer than any of the tweens, so one that had survived would complete
    // here and be noticed.
    for (int i = 0; i < 60; ++i) scene.Frame(kFrame);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(updatedAfter);
    EXPECT_TRUE(move->killed());
    EXPECT_LT(shown, 100);
    EXPECT_EQ(TweenSystem::Of(scene).playingCount(), 0u);
}

TEST_F(TweenTest, UnscaledTweenRunsWhileGameTimeIsStopped) {
    float scaled = 0, unscaled = 0;
    Tweens::To(
        nullptr, [&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.2f);
    Tweens::To(
        nullptr, [&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.2f)
        ->SetUnscaled();
    // Frames still run with their full length, but scaled time no longer advances; only the tween
    // marked unscaled should move.
    scene.time.timeScale = 0;
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(scaled, 0);
    scene.time.timeScale = 0.5f;
    // Ten frames at half speed are 0.1 s of the 0.2 s, so the value is halfway.
    for (int i = 0; i < 10; ++i) scene.Frame(kFrame);
    EXPECT_NEAR(scaled, 0.5f, 1e-5f) << "half speed";
}

TEST_F(TweenTest, DelayAndYoyoLoopsEndBackAtTheStart) {
    object->transform().SetLocalPosition({2, 0, 0});
    auto t = Tweens::LocalMoveX(object, 4, 0.1f);
    // The delay is served once, not before each loop: 5 frames of waiting, 5 to reach 4 and 5 back
    // to 2 make 15 in all.
    t->SetDelay(0.1f).SetLoops(2, LoopType::Yoyo);
    for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
    EXPECT_EQ(object->transform().localPosition().x, 2) << "still waiting";
    for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
    EXPECT_EQ(object->transform().localPosition().x, 4);
    for (int i = 0; i < 5; ++i) scene.Frame(kFrame);
    EXPECT_TRUE(t->completed());
    EXPECT_EQ(object->transform().localPosition().x, 2);
}

TEST_F(TweenTest, CounterRoundsAndFillStaysWithinRange) {
    std::vector<int> shown;
    // Each frame adds 0.8: 3.8, 4.6, 5.4, 6.2 and 7 round to 4, 5, 5, 6 and 7. Repeats are
    // dropped, and 3 is not seen because the first frame is already nearer to 4.
    Tweens::Counter(object, 3, 7, 0.1f, [&](int v) {
        if (shown.empty() || shown.back() != v) shown.push_back(v);
    });
    float fill = 0.5f, highest = 0;
    // Going from 0.5 to 1, the overshoot would reach about 1.05, so highest shows whether the
    // setter was ever given more than 1.
    Tweens::Fill(
        object, [&] { return fill; },
        [&](float v) {
            fill = v;
            highest = std::max(highest, v);
        },
        1.0f, 0.2f)
        ->SetEase(Ease::OutBack);
    Color c = Color::Black();
    Tweens::Colour(
        object, [&] { return c; }, [&](Color v) { c = v; }, Color{1, 0, 0, 0}, 0.2f);
    for (int i = 0; i < 15; ++i) scene.Frame(kFrame);
    EXPECT_THAT(shown, ElementsAre(4, 5, 6, 7));
    EXPECT_EQ(fill, 1);
    EXPECT_EQ(highest, 1) << "out-back overshoot is cut at a full fill";
    EXPECT_EQ(c, (Color{1, 0, 0, 0}));
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    auto t = Tweens::LocalMoveX(object, 1, 0.1f);
    t->SetLoops(-1);
    // 100 frames are 2 s, or 20 loops of 0.1 s, and the tween must still be playing.
    for (int i = 0; i < 100; ++i) scene.Frame(kFrame);
    EXPECT_TRUE(t->playing());
    t->Kill(true);  // no end to jump to: it just stops
    scene.Frame(kFrame);
    EXPECT_TRUE(t->killed());
}

// A click dispatched by one system starting the scene's first tween adds the tween system while
// the scene walks its systems.
TEST_F(TweenTest, FirstTweenStartedFromASystemPhaseAddsTheSystemSafely) {
    struct Clicker : SceneSystem {
        SceneObject* button = nullptr;
        void BeginFrame() override {
            // The count check keeps this to one tween at a time: the first Clicker starts it and
            // the other three find it playing.
            if (!TweenSystem::Of(*button->scene()).playingCount()) Tweens::LocalMoveX(button, 1, 0.1f);
        }
    };
    // Four fill the list's capacity, so the fifth moves it mid-walk.
    for (int i = 0; i < 4; ++i) scene.AddSystem(std::make_unique<Clicker>())->button = object;
    // The move needs 5 frames, which leaves one to spare. Should a new click follow its end, that
    // tween runs from 1 to 1 and x stays put.
    for (int i = 0; i < 6; ++i) scene.Frame(kFrame);
    EXPECT_EQ(object->transform().localPosition().x, 1);
}

TEST(TweensWithoutScene, AreRefusedWithAnError) {
    LogCapture log;
    SceneObject templ("Template");  // belongs to no scene
    // A refused tween is still returned as an object, already killed, so callers can chain
    // settings on it without checking for null.
    auto t = Tweens::LocalMoveX(&templ, 1, 1);
    EXPECT_TRUE(t->killed());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no scene"));
}

}  // namespace

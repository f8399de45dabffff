/*
 * Feeds keys, pad buttons, stick and pointers into a scene's Input and checks the state that game
 * code reads back. Injected changes wait in a queue until scene.Frame applies them, so a test
 * injects, runs a frame and then reads. Edges and pointer events last for that one frame, while
 * held keys and touches carry over. Axis overrides are different: they take effect at once,
 * without a frame. The replay test records the changes of each frame through a listener and queues
 * them in a second scene.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;

class InputTest : public ::testing::Test {
protected:
    Scene scene;
    Input& input = Input::Of(scene);
};

TEST_F(InputTest, InjectedKeyPressWentDownForExactlyOneFrame) {
    input.PressKey(Key::Space);
    EXPECT_FALSE(input.GetKey(Key::Space)) << "events wait for the next frame";
    scene.Frame(kFrame);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    scene.Frame(kFrame);
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    input.PressKey(Key::Space);  // already held: no second edge
    scene.Frame(kFrame);
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    input.ReleaseKey(Key::Space);
    scene.Frame(kFrame);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
    scene.Frame(kFrame);
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
}

// The key is up both before and after the frame, so comparing held states would miss the tap; the
// edges have to be recorded as the changes are applied.
TEST_F(InputTest, TapWithinOneFrameShowsBothEdges) {
    input.PressKey(Key::Return);
    input.ReleaseKey(Key::Return);
    scene.Frame(kFrame);
    EXPECT_TRUE(input.GetKeyDown(Key::Return));
    EXPECT_TRUE(input.GetKeyUp(Key::Return));
    EXPECT_FALSE(input.GetKey(Key::Return));
}

TEST_F(InputTest, KeyboardAxesFromArrowsAndLetters) {
    struct Case {
        std::initializer_list<Key> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::LeftArrow}, -1, 0},
        {{Key::RightArrow}, 1, 0},
        {{Key::A}, -1, 0},
        {{Key::D}, 1, 0},
        {{Key::A, Key::RightArrow}, 0, 0},  // opposite directions cancel
        {{Key::UpArrow}, 0, 1},
        {{Key::S}, 0, -1},
        {{Key::W, Key::D}, 1, 1},
        {{Key::W, Key::DownArrow}, 0, 0},
    };
    for (const Case& c : cases) {
        for (Key k : c.held) input.PressKey(k);
        scene.Frame(kFrame);
        EXPECT_EQ(input.GetAxisRaw("Horizontal"), c.horizontal) << "case " << (&c - cases);
        EXPECT_EQ(input.GetAxisRaw("Vertical"), c.vertical) << "case " << (&c - cases);
        // The release is queued too, so it needs a frame of its own before the next case can start
        // with no key held.
        input.ReleaseAll();
        scene.Frame(kFrame);
    }
}

TEST_F(InputTest, AxisOverrideWinsUntilClearedAndUnknownAxesAreReported) {
    input.PressKey(Key::LeftArrow);
    scene.Frame(kFrame);
    ASSERT_TRUE(input.SetAxisOverride("Horizontal", 0.7f));
    // No frame runs after the override is set: it counts at once and beats the held left arrow.
    // Raw axes report -1, 0 or 1, so 0.7 reads as 1.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1) << "raw axes give the sign";
    input.ClearAxisOverride("Horizontal");
    // The arrow is still held, so the keyboard's value comes back as soon as the override is gone.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1);

    LogCapture log;
    EXPECT_FALSE(input.SetAxisOverride("Sideways", 1));
    EXPECT_EQ(input.GetAxisRaw("horizontal"), 0) << "names are case-sensitive";
    // One error from each of the two calls above; reading an unknown axis also yields 0 instead of
    // failing.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("Sideways"));
}

TEST_F(InputTest, GamepadFeedsTheAxesWhenTheKeyboardIsIdle) {
    input.SetGamepadConnected(true);
    // For a raw axis the stick counts from half way on: 0.4 gives 0 and -0.9 gives -1.
    input.SetGamepadStick({0.4f, -0.9f});
    input.PressGamepadButton(GamepadButton::South);
    scene.Frame(kFrame);
    EXPECT_TRUE(input.gamepadConnected());
    EXPECT_TRUE(input.GetGamepadButtonDown(GamepadButton::South));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0) << "under half way";
    EXPECT_EQ(input.GetAxisRaw("Vertical"), -1);
    // W opposes the stick, which still points down, so the result shows which source wins: 1 for
    // the keyboard, -1 for the stick.
    input.PressKey(Key::W);
    input.PressGamepadButton(GamepadButton::DPadLeft);
    scene.Frame(kFrame);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1) << "the keyboard wins";
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1) << "the d-pad beats the stick";
    // South was never released by the test; disconnecting has to produce its key-up edge and
    // centre the stick, or both would stay stuck.
    input.SetGamepadConnected(false);
    scene.Frame(kFrame);
    EXPECT_TRUE(input.GetGamepadButtonUp(GamepadButton::South)) << "a pad that goes away lets go";
    EXPECT_EQ(input.gamepadStick(), Vec2{});
}

TEST_F(InputTest, PointerEventsAreQueuedPerFrameWithDeltas) {
    input.InjectPointer(7, PointerPhase::Down, {100, 200});
    input.InjectPointer(8, PointerPhase::Down, {300, 400});
    // The delta is kept for each pointer: (110, 190) minus pointer 7's last position (100, 200) is
    // (10, -10), although an event of pointer 8 lies between the two.
    input.InjectPointer(7, PointerPhase::Move, {110, 190});
    scene.Frame(kFrame);
    ASSERT_EQ(input.pointerEvents().size(), 3u);
    EXPECT_EQ(input.pointerEvents()[2].delta, (Vec2{10, -10}));
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.FindTouch(7)->position, (Vec2{110, 190}));
    // Moves update position but leave startPosition where the finger went down.
    EXPECT_EQ(input.FindTouch(7)->startPosition, (Vec2{100, 200}));

    scene.Frame(kFrame);
    EXPECT_TRUE(input.pointerEvents().empty()) << "events last one frame; touches stay";
    EXPECT_EQ(input.touches().size(), 2u);

    input.InjectPointer(7, PointerPhase::Up, {120, 190});
    scene.Frame(kFrame);
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].phase, PointerPhase::Up);
    EXPECT_EQ(input.FindTouch(7), nullptr);

    LogCapture log;
    // Pointer 7 has already gone up, so its move is dropped with a warning and does not start a
    // new touch.
    input.InjectPointer(7, PointerPhase::Move, {0, 0});
    scene.Frame(kFrame);
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not down"));

    // Only pointer 8 is still down, hence a single event. It is a Cancel and not an Up, so the
    // release can be told apart from a finger that was lifted.
    input.ReleaseAll();
    scene.Frame(kFrame);
    ASSERT_EQ(input.pointerEvents().size(), 1u);
    EXPECT_EQ(input.pointerEvents()[0].phase, PointerPhase::Cancel);
    EXPECT_TRUE(input.touches().empty());
}

TEST_F(InputTest, RumbleIsCountedWithoutAPad) {
    EXPECT_FALSE(input.RumbleGamepad(1, 0.5f, 200)) << "no device here";
    // A request with a duration of 0 still adds to the count.
    EXPECT_FALSE(input.RumbleGamepad(1, 1, 0));
    EXPECT_EQ(input.rumbleRequests(), 2);
}

// What a frame listener saw, queued again in another scene frame by frame, gives that scene the
// same keys, fingers and axes; changes naming no key or button are dropped.
TEST_F(InputTest, ChangesSeenByTheFrameListenerReplayToTheSameState) {
    std::vector<std::pair<std::vector<Input::Pending>, Input::Overrides>> frames;
    // Changes and overrides are copied for each frame, since the listener gets them by reference
    // and the replay needs them later.
    input.SetFrameListener([&](const std::vector<Input::Pending>& changes, const Input::Overrides& axes) {
        frames.emplace_back(changes, axes);
    });
    input.PressKey(Key::RightArrow);
    input.InjectPointer(3, PointerPhase::Down, {10, 20});
    scene.Frame(kFrame);
    input.InjectPointer(3, PointerPhase::Move, {15, 18});
    input.SetAxisOverride("Vertical", -1);
    input.PressGamepadButton(GamepadButton::South);
    scene.Frame(kFrame);
    input.InjectPointer(3, PointerPhase::Up, {15, 18});
    input.ReleaseKey(Key::RightArrow);
    scene.Frame(kFrame);
    // The fixture's scene outlives the local frames vector that the listener refers to, so the
    // listener is cleared before the test ends.
    input.SetFrameListener({});
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].first.size(), 2u);
    // Slot 1 holds the vertical axis. The override reaches the listener through this list, apart
    // from the queued changes.
    EXPECT_EQ(frames[1].second[1], -1.0f);

    Scene other;
    Input& replayed = Input::Of(other);
    // Against the first scene's state after its last frame.
    auto check = [&] {
        EXPECT_EQ(replayed.GetKey(Key::RightArrow), input.GetKey(Key::RightArrow));
        EXPECT_EQ(replayed.GetKeyUp(Key::RightArrow), input.GetKeyUp(Key::RightArrow));
        EXPECT_EQ(replayed.GetGamepadButtonDown(GamepadButton::South),
                  input.GetGamepadButtonDown(GamepadButton::South));
        // ASSERT leaves the lambda on a mismatch, so the loop below does not index past the
        // shorter list.
        ASSERT_EQ(replayed.pointerEvents().size(), input.pointerEvents().size());
        for (size_t i = 0; i < input.pointerEvents().size(); ++i) {
            EXPECT_EQ(replayed.pointerEvents()[i].phase, input.pointerEvents()[i].phase);
            EXPECT_EQ(replayed.pointerEvents()[i].delta, input.pointerEvents()[i].delta);
        }
    };
    for (size_t f = 0; f < frames.size(); ++f) {
        for (const Input::Pending& p : frames[f].first) replayed.Requeue(p);
        // An override is not part of the queued changes, so it is set separately; an empty slot
        // means that none was active in that frame.
        if (frames[f].second[1]) replayed.SetAxisOverride("Vertical", *frames[f].second[1]);
        other.Frame(kFrame);
        // Checked in mid-replay, because the button's edge is over and the touch is gone after the
        // last frame, when check compares the two scenes.
        if (f == 1) {
            EXPECT_EQ(replayed.GetAxisRaw("Vertical"), -1);
            EXPECT_TRUE(replayed.GetGamepadButtonDown(GamepadButton::South));
            ASSERT_EQ(replayed.touches().size(), 1u);
            EXPECT_EQ(replayed.touches()[0].position, (Vec2{15, 18}));
        }
    }
    check();
    EXPECT_TRUE(replayed.touches().empty());
    EXPECT_TRUE(replayed.GetKeyUp(Key::RightArrow));

    replayed.Requeue({Input::Change::KeyDown, 9999, {}, {}});
    replayed.Requeue({Input::Change::ButtonDown, -1, {}, {}});
    other.Frame(kFrame);
    EXPECT_FALSE(replayed.anyKey());
}

TEST(KeyNames, RoundTrip) {
    // Goes through the values from 1 up to Count, so a key added without a name, or with a name
    // already taken, fails here.
    for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
        Key k = static_cast<Key>(i);
        EXPECT_EQ(KeyFromName(KeyName(k)), k) << KeyName(k);
    }
    EXPECT_EQ(KeyFromName("NoSuchKey"), Key::Unknown);
}

}  // namespace

// The windowed game's SDL events go through the same injection path as tests; these build the
// events by hand (no SDL call is made) to check the translation.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;

class InputSdlTest : public ::testing::Test {
protected:
    Scene scene;
    // Must stay below scene: members are initialised in the order they are declared, and this
    // reference is obtained from the scene.
    Input& input = Input::Of(scene);
};

// Only the scancode is filled in and the layout-dependent sym stays zero, so the translation has
// to go by the physical key.
SDL_Event KeyEvent(uint32_t type, SDL_Scancode code, uint8_t repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

TEST_F(InputSdlTest, SdlKeyEventsTakeTheSamePathAndIgnoreAutoRepeat) {
    EXPECT_TRUE(input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A)));
    scene.Frame(kFrame);
    EXPECT_TRUE(input.GetKeyDown(Key::A));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1);
    input.HandleSdlEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_A));
    // Were the repeat taken as a press, it would put the key down again after the release in the
    // same frame, and GetKey below would be true.
    input.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, 1));  // a repeat after the release
    scene.Frame(kFrame);
    EXPECT_FALSE(input.GetKey(Key::A));
    EXPECT_TRUE(input.GetKeyUp(Key::A));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // False tells the caller that the event was not input, so it can handle quitting itself.
    EXPECT_FALSE(input.HandleSdlEvent(quit));
}

TEST_F(InputSdlTest, SdlControllerEventsMoveTheStickOneAxisAtATime) {
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    added.cdevice.which = 99;  // no such device: opening fails, the pad still counts as seen
    input.HandleSdlEvent(added);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    axis.caxis.value = 32767;
    // Each event carries a single axis, so this one must leave the x value of the one before in
    // place. SDL's range is lopsided, -32768 to 32767, yet both ends must come out as exactly 1.
    input.HandleSdlEvent(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32768;  // SDL's up
    input.HandleSdlEvent(axis);
    scene.Frame(kFrame);
    EXPECT_FLOAT_EQ(input.gamepadStick().x, 1);
    EXPECT_FLOAT_EQ(input.gamepadStick().y, 1);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1);
}

TEST_F(InputSdlTest, SdlFingersAreInScreenPixelsAndMouseCopiesOfTouchesAreDropped) {
    int w = Screen::width(), h = Screen::height();
    Screen::SetSize(600, 1200);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 42;
    // Finger positions are fractions of the window: 0.5 * 600 = 300 and 0.25 * 1200 = 300. A
    // flipped y axis would give 900 instead.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    input.HandleSdlEvent(finger);
    // SDL can send a mouse event for a touch as well, marked with SDL_TOUCH_MOUSEID. Letting it
    // through would make one finger act as two pointers, and four events would be counted below
    // instead of three.
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    input.HandleSdlEvent(copy);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 10;
    click.button.y = 20;
    input.HandleSdlEvent(click);
    SDL_Event drag{};
    drag.type = SDL_MOUSEMOTION;
    drag.motion.x = 15;
    drag.motion.y = 20;
    input.HandleSdlEvent(drag);
    scene.Frame(kFrame);
    // Restored after the frame has used the 600 x 1200 size, and before the ASSERT, which can
    // leave the test early and would carry the size into other tests.
    Screen::SetSize(w, h);

    ASSERT_EQ(input.pointerEvents().size(), 3u);
    EXPECT_EQ(input.pointerEvents()[0].id, 42);
    EXPECT_EQ(input.pointerEvents()[0].position, (Vec2{300, 300}));
    EXPECT_EQ(input.pointerEvents()[1].id, kMousePointer);
    EXPECT_EQ(input.pointerEvents()[2].phase, PointerPhase::Move);
    EXPECT_EQ(input.mousePosition(), (Vec2{15, 20}));
}

TEST_F(InputSdlTest, FocusLossReleasesHeldKeys) {
    input.PressKey(Key::RightArrow);
    scene.Frame(kFrame);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(input.HandleSdlEvent(focus));
    // The release shows up as a normal key-up edge in the next frame, so code that waits for
    // GetKeyUp still gets it.
    scene.Frame(kFrame);
    EXPECT_TRUE(input.GetKeyUp(Key::RightArrow));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0);
}

}  // namespace

// The windowed game's handling of window events, fed by hand-made SDL events (no display needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/game_window.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"
#include "engine/test_components.h"

using namespace engine;
using testing_components::Journal;
using testing_components::Recorder;

namespace {

// The braces zero the whole union, so fields not set here read as 0. SDL keeps the window event id
// in an 8-bit field, hence the narrowing cast.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<uint8_t>(id);
    return e;
}

// The repeat count stays 0, which makes this a fresh press. The scancode is the one key field
// filled in, so a handler going by the keycode would see 0.
SDL_Event KeyDown(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    return e;
}

// The window is built around a null device, so events can be handled without opening a display.
// Scene and window are new for each test, but the journal is reached through a function and
// outlives them, so SetUp empties it.
class GameWindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Scene scene;
    std::unique_ptr<GameWindow> window = GameWindow::ForDevice(nullptr);
};

TEST_F(GameWindowEventsTest, LosingFocusPausesOnceAndReleasesKeysGettingItBackResumes) {
    scene.CreateObject("R")->AddComponent<Recorder>();
    Input& input = Input::Of(scene);
    EXPECT_TRUE(window->HandleEvent(KeyDown(SDL_SCANCODE_RIGHT), scene));
    scene.Frame(0.02f);
    ASSERT_TRUE(input.GetKey(Key::RightArrow));
    // Drops whatever creating the recorder and running a frame wrote, so that the exact comparison
    // below sees the focus events alone.
    Journal().clear();

    EXPECT_TRUE(window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), scene));
    window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), scene);  // no second pause
    EXPECT_TRUE(window->paused());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:pause"}));
    // No key-up event was sent: the release has to come from losing focus.
    scene.Frame(0.02f);
    EXPECT_FALSE(input.GetKey(Key::RightArrow));

    Journal().clear();
    window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), scene);
    EXPECT_FALSE(window->paused());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"r:resume"}));
}

// HandleEvent answers false when the game should end, for both the application's quit and the
// window's close button, and true for the events of the test above.
TEST_F(GameWindowEventsTest, ClosingAsksToQuitAndF3TogglesTheDebugOverlay) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(window->HandleEvent(quit, scene));
    EXPECT_FALSE(window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE), scene));

    EXPECT_FALSE(RenderSystem::Of(scene).debugDraw().enabled);
    window->HandleEvent(KeyDown(SDL_SCANCODE_F3), scene);
    EXPECT_TRUE(RenderSystem::Of(scene).debugDraw().enabled);
    SDL_Event repeat = KeyDown(SDL_SCANCODE_F3);
    repeat.key.repeat = 1;  // holding the key does not flicker it
    window->HandleEvent(repeat, scene);
    EXPECT_TRUE(RenderSystem::Of(scene).debugDraw().enabled);
    window->HandleEvent(KeyDown(SDL_SCANCODE_F3), scene);
    EXPECT_FALSE(RenderSystem::Of(scene).debugDraw().enabled);
}

}  // namespace

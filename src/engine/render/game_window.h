#pragma once
// The windowed game's window: opens the device on a real display, and once a frame takes the
// window's events: input goes to the scene's Input, losing focus pauses the scene and getting
// it back resumes it, F11 toggles fullscreen, F3 the debug overlay, closing asks to quit.
#include <memory>
#include <string>

#include "engine/render/render_device.h"

union SDL_Event;

namespace engine {

class Scene;

class GameWindow {
public:
    // Null, with the reason, when there is no display to open a window on.
    static std::unique_ptr<GameWindow> Open(const DeviceOptions& options, std::string& error);

    const std::shared_ptr<RenderDevice>& device() const { return _device; }
    // Takes every pending event; false once the window has been closed.
    bool Pump(Scene& scene);
    // What Pump does with one event; false when it asks to quit.
    bool HandleEvent(const SDL_Event& event, Scene& scene);
    // A window over an existing device (tests drive HandleEvent on an offscreen one).
    static std::unique_ptr<GameWindow> ForDevice(std::shared_ptr<RenderDevice> device);
    // The scene is paused because the window lost focus.
    bool paused() const { return _paused; }
    void ToggleFullscreen();

    // Seconds on a monotonic clock.
    static double Now();
    // Waits for about `seconds` (frames are paced by vsync; this covers renderers without it).
    static void Sleep(double seconds);

private:
    std::shared_ptr<RenderDevice> _device;
    bool _paused = false;
};

}  // namespace engine

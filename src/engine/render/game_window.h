#pragma once
// The windowed game's window: opens the device on a real display, and once a frame takes the
// window's events: input goes to the scene's Input, losing focus pauses the scene and getting
// it back resumes it, F11 toggles fullscreen, F3 the debug overlay, closing asks to quit.
#include <memory>
#include <string>

#include "engine/render/render_device.h"

namespace engine {

class Scene;

class GameWindow {
public:
    // Null, with the reason, when there is no display to open a window on.
    static std::unique_ptr<GameWindow> Open(const DeviceOptions& options, std::string& error);

    const std::shared_ptr<RenderDevice>& device() const { return _device; }
    // Takes every pending event; false once the window has been closed.
    bool Pump(Scene& scene);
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

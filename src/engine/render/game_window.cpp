/*
 * Connects SDL's window events to the scene and the render device. Pump drains the event queue
 * through HandleEvent, which deals with window events itself and passes the rest to the scene's
 * Input. Screen's size is copied from the device on opening and on each size change.
 */
#include "engine/render/game_window.h"

#include <SDL.h>

#include "engine/common/log.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene.h"

namespace engine {

std::unique_ptr<GameWindow> GameWindow::Open(const DeviceOptions& options, std::string& error) {
    DeviceOptions windowed = options;
    // Works on a copy, since the caller's options are const and may ask for a headless device.
    windowed.headless = false;
    auto device = RenderDevice::Create(windowed, error);
    if (!device) return nullptr;
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->_device = std::move(device);
    Screen::SetSize(w->_device->width(), w->_device->height());
    return w;
}

void GameWindow::ToggleFullscreen() {
    if (!_device) return;
    _device->SetFullscreen(!_device->fullscreen());
    Log::Info(std::string("window: fullscreen ") + (_device->fullscreen() ? "on" : "off"));
}

// Unlike Open, this leaves Screen's size as it was.
std::unique_ptr<GameWindow> GameWindow::ForDevice(std::shared_ptr<RenderDevice> device) {
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->_device = std::move(device);
    return w;
}

bool GameWindow::Pump(Scene& scene) {
    SDL_Event e;
    // HandleEvent stands left of the && below, so events queued after a close request are still
    // handled, and one false is enough to make the result false.
    bool open = true;
    while (SDL_PollEvent(&e)) open = HandleEvent(e, scene) && open;
    return open;
}

bool GameWindow::HandleEvent(const SDL_Event& e, Scene& scene) {
    Input& input = Input::Of(scene);
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            // The _paused checks pair the calls: a repeated focus event neither pauses twice nor
            // resumes a scene this window did not pause.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !_paused) {
                _paused = true;
                input.ReleaseAll();  // keys held while leaving would otherwise stay down
                scene.Pause(true);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && _paused) {
                _paused = false;
                scene.Pause(false);
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && _device) {
                Screen::SetSize(_device->width(), _device->height());
                Log::Info("window: " + std::to_string(_device->width()) + "x" + std::to_string(_device->height()));
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                return false;
            }
            return true;
        case SDL_KEYDOWN:
            // Key repeat is ignored, or holding the key would keep flipping the mode. Both toggle
            // keys still reach Input afterwards.
            if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) ToggleFullscreen();
            if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) {
                DebugDraw& debug = RenderSystem::Of(scene).debugDraw();
                debug.enabled = !debug.enabled;
            }
            input.HandleSdlEvent(e);
            return true;
        default: input.HandleSdlEvent(e); return true;
    }
}

double GameWindow::Now() {
    // Converted before dividing, as integer division would lose the fraction of a second.
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void GameWindow::Sleep(double seconds) {
    // Whole milliseconds only: 0.0167 s waits 16 ms. The check also keeps negative values out of
    // the unsigned conversion.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

}  // namespace engine

#include "engine/render/game_window.h"

#include <SDL.h>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/render/render_system.h"
#include "engine/scene.h"
#include "engine/screen.h"

namespace engine {

std::unique_ptr<GameWindow> GameWindow::Open(const DeviceOptions& options, std::string& error) {
    DeviceOptions windowed = options;
    windowed.headless = false;
    auto device = RenderDevice::Create(windowed, error);
    if (!device) return nullptr;
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->_device = std::move(device);
    Screen::SetSize(w->_device->width(), w->_device->height());
    return w;
}

void GameWindow::ToggleFullscreen() { _device->SetFullscreen(!_device->fullscreen()); }

bool GameWindow::Pump(Scene& scene) {
    SDL_Event e;
    bool open = true;
    Input& input = Input::Of(scene);
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !_paused) {
                    _paused = true;
                    input.ReleaseAll();  // keys held while leaving would otherwise stay down
                    scene.Pause(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && _paused) {
                    _paused = false;
                    scene.Pause(false);
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    Screen::SetSize(_device->width(), _device->height());
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    open = false;
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) ToggleFullscreen();
                if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) {
                    DebugDraw& debug = RenderSystem::Of(scene).debugDraw();
                    debug.enabled = !debug.enabled;
                }
                input.HandleSdlEvent(e);
                break;
            default:
                input.HandleSdlEvent(e);
                break;
        }
    }
    return open;
}

double GameWindow::Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void GameWindow::Sleep(double seconds) {
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
}

}  // namespace engine

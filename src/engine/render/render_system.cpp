#include "engine/render/render_system.h"

#include <SDL.h>

#include <algorithm>

#include "engine/camera/camera.h"
#include "engine/common/log.h"
#include "engine/platform/screen.h"
#include "engine/render/physics_debug_draw.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_object.h"

namespace engine {

RenderSystem::RenderSystem(Scene& scene) : _scene(scene) {
    _debug.AddProvider([this](DebugDraw& d) { DrawPhysicsWorld(_scene, d); });
}

RenderSystem& RenderSystem::Of(Scene& scene) {
    if (auto* rs = scene.GetSystem<RenderSystem>()) return *rs;
    return *scene.AddSystem(std::make_unique<RenderSystem>(scene));
}

// A renderer knows its place in the list, so that a map of a thousand renderers coming and going
// costs a thousand steps, not a million; a leaving one leaves a hole, closed up (in order) once
// holes are half the list.
void RenderSystem::Register(Renderer* renderer) {
    if (renderer->_listedAt < _renderers.size() && _renderers[renderer->_listedAt] == renderer) return;
    renderer->_listedAt = _renderers.size();
    _renderers.push_back(renderer);
}

void RenderSystem::Unregister(Renderer* renderer) {
    const size_t at = renderer->_listedAt;
    if (at >= _renderers.size() || _renderers[at] != renderer) return;
    _renderers[at] = nullptr;
    renderer->_listedAt = ~size_t{0};
    if (++_unlisted * 2 < _renderers.size()) return;
    std::erase(_renderers, nullptr);
    _unlisted = 0;
    for (size_t i = 0; i < _renderers.size(); ++i) _renderers[i]->_listedAt = i;
}

int RenderSystem::AddDrawSource(DrawSource source, CoverTest covers) {
    _sources.push_back({_nextSource, std::move(source), std::move(covers)});
    return _nextSource++;
}

void RenderSystem::RemoveDrawSource(int id) {
    std::erase_if(_sources, [id](const Source& s) { return s.id == id; });
}

bool RenderSystem::UseOffscreen(int width, int height, std::string* error) {
    DeviceOptions options;
    options.width = width;
    options.height = height;
    options.headless = true;
    std::string why;
    auto device = RenderDevice::Create(options, why);
    if (!device) {
        if (error) *error = why;
        return false;
    }
    _device = std::move(device);
    return true;
}

RenderView RenderSystem::CurrentView() const {
    RenderView view = fallbackView;
    view.width = _device ? _device->width() : Screen::width();
    view.height = _device ? _device->height() : Screen::height();
    Camera* cam = Camera::main();
    if (cam && cam->scene() == &_scene) {
        view.position = cam->transform().position();
        view.rotation = cam->transform().rotation();
        view.orthographicSize = cam->orthographicSize;
        view.background = cam->backgroundColor;
    }
    view.Update();
    return view;
}

void RenderSystem::BuildFrame(DrawList& list, const RenderView& view) {
    list.Clear();
    auto sources = _sources;
    // Under an opaque full-screen cover the world cannot be seen: its renderers are skipped.
    const bool covered =
        std::any_of(sources.begin(), sources.end(), [&](const Source& s) { return s.covers && s.covers(view); });
    if (!covered) {
        const RenderView frameView = FrameView(view);
        // A renderer may disable others while collecting; iterate over a snapshot of live ones.
        std::vector<Ref<Component>> renderers;
        renderers.reserve(_renderers.size() - _unlisted);
        for (Renderer* r : _renderers)
            if (r) renderers.emplace_back(r);
        for (auto& ref : renderers)
            if (auto* r = static_cast<Renderer*>(ref.get()); r && r->isActiveAndEnabled()) r->Collect(list, frameView);
    }
    for (auto& s : sources) s.draw(list, view);
    if (_debug.enabled) DrawDebug(list, view);
    _debug.Clear();
    list.Sort();
}

RenderView RenderSystem::FrameView(const RenderView& view) {
    RenderView out = view;
    _cover.Reset(view.width, view.height);
    for (Renderer* r : _renderers)
        if (r && r->isActiveAndEnabled()) r->AddCover(view, _cover);
    out.groundCover = &_cover;
    return out;
}

void RenderSystem::DrawDebug(DrawList& list, const RenderView& view) {
    const auto& lines = _debug.Collect();
    list.Begin(nullptr, {DrawBand::Overlay, 0, 0});
    float half = _debug.lineWidth / 2;
    for (auto& l : lines) {
        Vec2 a = view.WorldToPixel(Vec3(l.a)), b = view.WorldToPixel(Vec3(l.b));
        Vec2 n = Vec2{-(b - a).y, (b - a).x}.Normalized() * half;
        list.AddQuad({a + n, l.color, {}}, {b + n, l.color, {}}, {b - n, l.color, {}}, {a - n, l.color, {}});
    }
}

void RenderSystem::AfterLateUpdate() {
    if (!_device) {
        _debug.Clear();
        return;
    }
    Screen::SetSize(_device->width(), _device->height());
    _view = CurrentView();
    BuildFrame(_frame, _view);
    _device->Draw(_frame, _view.background);
    _device->Present();
}

std::shared_ptr<Texture> RenderSystem::CaptureFrame(std::string* error) {
    std::string why;
    // The frame is built before a first device is made (Screen's size is the target's): a device
    // being prepared on a worker thread goes on getting ready meanwhile.
    _view = CurrentView();
    BuildFrame(_frame, _view);
    if (!_device && !UseOffscreen(_view.width, _view.height, &why)) {
        if (error) *error = why;
        return nullptr;
    }
    _device->Draw(_frame, _view.background);
    auto pixels = _device->ReadPixels(why);
    _device->Present();
    if (!pixels && error) *error = why;
    return pixels;
}

bool RenderSystem::SaveScreenshot(const std::string& path, std::string* error) {
    std::string why;
    auto pixels = CaptureFrame(&why);
    if (pixels && pixels->SavePng(path, why)) return true;
    // A caller that takes the error reports it; only otherwise does the log say it.
    if (error) *error = why;
    else Log::Error("screenshot not saved: " + why);
    return false;
}

RenderSystem::PendingScreenshot RenderSystem::SaveScreenshotInBackground(const std::string& path) {
    PendingScreenshot pending;
    std::string why;
    std::shared_ptr<Texture> pixels = CaptureFrame(&why);
    if (!pixels) {
        pending._captureError = why.empty() ? "the frame could not be read back" : why;
        return pending;
    }
    pending._write = std::async(std::launch::async, [pixels = std::move(pixels), path] {
        std::string error;
        bool saved = pixels->SavePng(path, error);
        // SDL keeps this thread's error text in storage of its own, freed only on request.
        SDL_TLSCleanup();
        return saved ? std::string{} : error;
    });
    return pending;
}

bool RenderSystem::PendingScreenshot::Wait(std::string* error) {
    std::string why = _write.valid() ? _write.get() : _captureError;
    if (why.empty() && !_captureError.empty()) why = _captureError;
    if (why.empty()) return true;
    // A caller that takes the error reports it; only otherwise does the log say it.
    if (error) *error = why;
    else Log::Error("screenshot not saved: " + why);
    return false;
}

}  // namespace engine

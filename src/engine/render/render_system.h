#pragma once
// Draws a scene once per frame, after every OnLateUpdate (and after the camera has moved): builds
// the frame's DrawList from the enabled renderers as seen by the main camera, lets the
// screen-space sources (UI canvases) and the debug overlay add theirs, sorts it and hands it to
// the device. With no device (a headless run without screenshots) nothing is built.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/debug_draw.h"
#include "engine/render/draw_list.h"
#include "engine/render/ground_cover.h"
#include "engine/render/render_device.h"
#include "engine/render/render_view.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"

namespace engine {

class Renderer;

class RenderSystem final : public SceneSystem {
public:
    // The render system of `scene`, created on first use.
    static RenderSystem& Of(Scene& scene);

    void Register(Renderer* renderer);
    void Unregister(Renderer* renderer);
    size_t rendererCount() const { return _renderers.size() - _unlisted; }

    // Adds triangles in screen pixels (or world ones, through the view) to each frame's list.
    using DrawSource = std::function<void(DrawList& list, const RenderView& view)>;
    // Asked before anything is collected: true when the source's items of this frame will cover
    // the whole target opaquely, above the world band (it marks that item with DrawList::
    // MarkCover). The world's renderers are then not collected at all, and whatever sorts
    // under the cover is dropped, so a full-screen opaque panel costs no more than itself.
    using CoverTest = std::function<bool(const RenderView& view)>;
    int AddDrawSource(DrawSource source, CoverTest covers = {});
    void RemoveDrawSource(int id);

    // The target frames are drawn on; shared with the window that owns it.
    void SetDevice(std::shared_ptr<RenderDevice> device) { _device = std::move(device); }
    RenderDevice* device() const { return _device.get(); }
    // Draws on an offscreen target of this size from now on. False, with the reason, on failure.
    bool UseOffscreen(int width, int height, std::string* error = nullptr);

    DebugDraw& debugDraw() { return _debug; }

    // The view the next frame is drawn with: the main camera of this scene on a target of the
    // device's size (Screen's size without a device), else `fallbackView`.
    RenderView CurrentView() const;
    RenderView fallbackView;

    // Builds a frame without drawing it (what AfterLateUpdate does before handing it over).
    void BuildFrame(DrawList& list, const RenderView& view);
    // `view` with what the active renderers' ground will hide this frame (GroundCover), as
    // BuildFrame hands it to the renderers; valid until the next call.
    RenderView FrameView(const RenderView& view);
    // The last frame built, sorted.
    const DrawList& lastFrame() const { return _frame; }
    const RenderView& lastView() const { return _view; }

    // Draws the current state of the scene (an offscreen target of Screen's size when there is
    // no device yet) and writes it as a PNG. False, with the reason, on failure.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
    // The same picture, as pixels.
    std::shared_ptr<Texture> CaptureFrame(std::string* error = nullptr);
    // The same, with the PNG encoded and written on a worker thread so the frame loop does not
    // wait for it: the pixels are read now, Wait() on the result reports how the write went.
    class PendingScreenshot {
    public:
        PendingScreenshot() = default;
        // True once the file is written; false with the reason otherwise.
        bool Wait(std::string* error = nullptr);

    private:
        friend class RenderSystem;
        std::future<std::string> _write;  // the write's error, empty on success
        std::string _captureError;
    };
    PendingScreenshot SaveScreenshotInBackground(const std::string& path);

    // Starts with the physics world's colliders and joints as a debug overlay provider.
    explicit RenderSystem(Scene& scene);
    void AfterLateUpdate() override;
    int order() const override { return system_order::kRender; }

private:
    void DrawDebug(DrawList& list, const RenderView& view);

    Scene& _scene;
    std::vector<Renderer*> _renderers;  // in registration order; each unregisters when disabled (a hole)
    size_t _unlisted = 0;  // holes in _renderers
    struct Source {
        int id;
        DrawSource draw;
        CoverTest covers;
    };
    std::vector<Source> _sources;
    int _nextSource = 1;
    std::shared_ptr<RenderDevice> _device;
    DebugDraw _debug;
    DrawList _frame;
    GroundCover _cover;
    RenderView _view;
};

}  // namespace engine

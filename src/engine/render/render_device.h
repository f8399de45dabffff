#pragma once
// The SDL drawing target: a window, or with no display an offscreen target (SDL's offscreen
// video driver with an accelerated renderer, falling back to a software surface). It uploads
// textures as needed, draws a sorted DrawList with SDL_RenderGeometry and reads the frame back.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

struct DeviceOptions {
    int width = 540;
    int height = 1168;
    bool headless = true;
    bool resizable = true;
    bool vsync = true;
    bool fullscreen = false;
    // Headless only: draw with SDL's software renderer on a plain surface (no GL at all).
    bool software = false;
    std::string title = "Slopeshift";

    bool operator==(const DeviceOptions&) const = default;
};

class RenderDevice {
public:
    // Null, with the reason in `error`, when no target can be made (no display for a window).
    static std::unique_ptr<RenderDevice> Create(const DeviceOptions& options, std::string& error);
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Size of the drawing area in pixels.
    int width() const;
    int height() const;
    bool headless() const { return _options.headless; }
    // Name of the SDL renderer in use ("opengl", "software", ...).
    const std::string& rendererName() const { return _rendererName; }

    // Clears to `background` and draws the (sorted) list; Present shows it.
    void Draw(const DrawList& list, Color background);
    // What the last Draw asked of the renderer.
    struct FrameStats {
        bool cleared = false;  // false when the list covered the target
        size_t drawCalls = 0;
        size_t opaqueTriangles = 0;  // drawn without blending (they overwrite the target)
        size_t blendedTriangles = 0;  // blended or added
        size_t textureUploads = 0;  // textures new or changed since they were last drawn
    };
    const FrameStats& lastStats() const { return _stats; }
    void Present();
    // Waits until everything drawn so far is on the target (reads one pixel back): what a
    // benchmark needs to time the drawing itself, not only handing it to the driver.
    bool Finish();
    // The pixels drawn since the last Present.
    std::shared_ptr<Texture> ReadPixels(std::string& error);

    SDL_Window* window() const { return _window; }
    void SetFullscreen(bool on);
    bool fullscreen() const;
    // Refresh rate of the window's display in Hz, 60 when unknown.
    int refreshRate() const;
    // Bits of depth of the GL target (0 without one, or without GL).
    int depthBits() const;
    size_t uploadedTextureCount() const { return _textures.size(); }

private:
    friend class DevicePreparation;
    RenderDevice() = default;
    // Makes the target once video and the GL driver are up.
    static std::unique_ptr<RenderDevice> Make(const DeviceOptions& options, std::string& error);
    // Has the driver build its code for the draw states every frame uses, on the calling thread.
    void WarmUp();
    // Leaves the GL context current on no thread, so that another thread can take it up.
    void ReleaseContext();
    SDL_Texture* Upload(const Texture& texture);
    void DropDeadTextures();

    struct Uploaded {
        uint32_t generation = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
    };
    DeviceOptions _options;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;  // the software fallback's target
    std::string _rendererName;
    uint64_t _presented = 0;  // frames shown
    std::unordered_map<uint32_t, Uploaded> _textures;  // by handle index of the Texture
    // Vertices and indices of the batch being drawn, kept between frames: a frame of thousands
    // of triangles would otherwise map and fault in fresh pages each time.
    struct DrawScratch;
    std::unique_ptr<DrawScratch> _scratch;
    FrameStats _stats;
};

// Makes a headless device on a worker thread while the caller goes on: loading the GL driver,
// making its context and having the driver build its code for the draw states every frame uses
// (WarmUp) take most of the time to a first drawn frame, and the game can load, run frames and
// build the frame to draw meanwhile. The driver's libraries load under the dynamic loader's lock,
// which the caller waits for whenever it starts a thread or first uses a thread_local with a
// destructor meanwhile (made before a scene loads, this holds the loading up by as much). While
// this lives, RenderDevice::Create asked for a device of the same options takes the one made here
// (waiting for it when it is not ready yet); one never taken is destroyed with this object.
// Pictures loaded from its start on are decoded ahead, as they are once a device exists. One at a
// time, made and dropped on the thread that calls Create.
//
// Until the device is taken (or this is dropped) the worker uses SDL's video and GL state, which
// SDL does not lock: nothing else may make a device, open a window or set a video hint then;
// Create, the only way to a device, waits for the worker first.
class DevicePreparation {
public:
    explicit DevicePreparation(const DeviceOptions& options);
    ~DevicePreparation();
    DevicePreparation(const DevicePreparation&) = delete;
    DevicePreparation& operator=(const DevicePreparation&) = delete;

    const DeviceOptions& options() const { return _options; }
    // Whether a Create has taken what was made here (the device, or why none could be made).
    bool taken() const { return _taken; }
    // Once taken: the thread the device was made on, and when it was ready.
    std::thread::id madeOn() const { return _madeOn; }
    std::chrono::steady_clock::time_point readyAt() const { return _readyAt; }

private:
    friend class RenderDevice;
    // What was made, for a Create of `options` (after waiting for the worker); nothing when the
    // options differ or it was taken already.
    static std::optional<std::unique_ptr<RenderDevice>> TakeFor(const DeviceOptions& options, std::string& error);
    void Wait();

    DeviceOptions _options;
    std::thread _worker;
    std::unique_ptr<RenderDevice> _device;
    std::string _error;
    std::thread::id _madeOn;
    std::chrono::steady_clock::time_point _readyAt;
    bool _taken = false;
};

}  // namespace engine

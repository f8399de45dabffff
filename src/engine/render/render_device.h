#pragma once
// The SDL drawing target: a window, or with no display an offscreen target (SDL's offscreen
// video driver with an accelerated renderer, falling back to a software surface). It uploads
// textures as needed, draws a sorted DrawList with SDL_RenderGeometry and reads the frame back.
#include <cstdint>
#include <memory>
#include <string>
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
    RenderDevice() = default;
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

}  // namespace engine

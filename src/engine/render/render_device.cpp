#include "engine/render/render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/common/log.h"
#include "engine/scene/object.h"

namespace engine {

namespace {
// Rounded to the nearest byte, halves up: what std::lround gives (the half added in double, where
// it is exact), without a library call for each of a frame's thousands of colour channels; not a
// number gives 0.
uint8_t ToByte(float v) {
    const float c = Clamp01(v);
    return static_cast<uint8_t>(c == c ? static_cast<double>(c * 255.0f) + 0.5 : 0.0);
}
}  // namespace

struct RenderDevice::DrawScratch {
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    std::vector<uint8_t> opaque;  // per vertex: may overwrite the target
};

namespace {
DevicePreparation* gPreparation = nullptr;  // the one living, if any

bool StartVideo(const DeviceOptions& options, std::string& error) {
    // A plain hint loses to the SDL_VIDEODRIVER variable; headless must win over it.
    if (options.headless && !SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Video and the GL driver stay up for the rest of the process once started: devices come and
    // go (tests make many) without reloading the driver, and the leak checker can still name the
    // driver's own never-freed allocations (see sanitizer_suppressions.cpp).
    static bool videoUp = false;
    if (videoUp) return true;
    // SDL's GL renderer draws the same through the fixed-function pipeline as through its own
    // shaders (colour times texel, the same blending), but with shaders it compiles and links all
    // of them whenever a renderer is made, most of that renderer's start-up on a software
    // rasteriser. The driver makes only the few programs the frames use, when first drawn, and
    // keeps them in its shader cache. Set here, on the caller's thread, before any worker reads
    // SDL's hints; SDL_RENDER_OPENGL_SHADERS in the environment still decides.
    SDL_SetHint(SDL_HINT_RENDER_OPENGL_SHADERS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display available (") + SDL_GetError() + ")";
        return false;
    }
    videoUp = true;
    return true;
}

// The slow part of a first device: the driver's libraries are loaded and its display set up.
void LoadGl() {
    static std::once_flag loaded;
    std::call_once(loaded, [] { SDL_GL_LoadLibrary(nullptr); });  // may fail (no GL): software needs none
}
}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::Create(const DeviceOptions& options, std::string& error) {
    if (options.width <= 0 || options.height <= 0) {
        error = "bad target size " + std::to_string(options.width) + "x" + std::to_string(options.height);
        return nullptr;
    }
    if (auto prepared = DevicePreparation::TakeFor(options, error)) return std::move(*prepared);
    if (!StartVideo(options, error)) return nullptr;
    LoadGl();
    return Make(options, error);
}

std::unique_ptr<RenderDevice> RenderDevice::Make(const DeviceOptions& options, std::string& error) {
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->_options = options;
    d->_scratch = std::make_unique<DrawScratch>();

    // No high-DPI back buffer: pointer events and Screen then share one pixel grid.
    if (!options.headless) {
        // With no display SDL quietly falls back to a driver that shows nothing.
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver == "offscreen" || driver == "dummy") {
            error = "no display available (SDL found none and fell back to its \"" + driver + "\" video driver)";
            return nullptr;
        }
    }
    Uint32 flags = options.headless ? SDL_WINDOW_HIDDEN : 0;
    if (!options.headless && options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!options.headless && options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.headless && options.software) {
        d->_surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (d->_surface) d->_renderer = SDL_CreateSoftwareRenderer(d->_surface);
    } else {
        // The 2D renderer never tests depth or stencil: a target without them lets a software
        // rasteriser drop what an opaque triangle hides in each tile and take its fast paths for
        // plain fills and copies (SDL asks for a 16-bit depth buffer unless told otherwise).
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        d->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (d->_window) {
            Uint32 rflags = SDL_RENDERER_ACCELERATED;
            if (!options.headless && options.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
            d->_renderer = SDL_CreateRenderer(d->_window, -1, rflags);
            if (!d->_renderer && !options.headless)
                d->_renderer = SDL_CreateRenderer(d->_window, -1, SDL_RENDERER_SOFTWARE);
        } else if (!options.headless) {
            error = std::string("cannot open a window (") + SDL_GetError() + ")";
            return nullptr;
        }
    }
    if (!d->_renderer && options.headless && !options.software) {
        // No accelerated offscreen renderer: draw into a plain surface instead.
        if (d->_window) SDL_DestroyWindow(d->_window);
        d->_window = nullptr;
        d->_surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (d->_surface) d->_renderer = SDL_CreateSoftwareRenderer(d->_surface);
    }
    if (!d->_renderer) {
        error = std::string("cannot create a renderer (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(d->_renderer, &info) == 0) d->_rendererName = info.name;
    SDL_SetRenderDrawBlendMode(d->_renderer, SDL_BLENDMODE_BLEND);
    Texture::DecodeAhead(true);  // what loads from now on will be drawn: decode it off the frame
    return d;
}

void RenderDevice::WarmUp() {
    if (!_window) return;  // a software surface has nothing to build
    // Mesa's software rasteriser builds the machine code of a draw state (texturing, blending)
    // when a draw first needs it, separately for triangles that cover whole tiles of the target
    // and for those that cover parts of tiles: milliseconds each when its shader cache on disk
    // holds the code already, tens of milliseconds when it does not. A small triangle in the
    // top-left corner and one over the whole target, in each state every frame of the game uses
    // (opaque and blended shapes, blended pictures), have them built here; a clear then leaves
    // the target as it was made.
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex triangles[6] = {{{0, 0}, white, {0, 0}},          {{3, 0}, white, {1, 0}},
                                     {{0, 3}, white, {0, 1}},          {{-1, -1}, white, {0, 0}},
                                     {{2 * w + 2, -1}, white, {1, 0}}, {{-1, 2 * h + 2}, white, {0, 1}}};
    auto draw = [&](SDL_Texture* texture) {
        for (int first = 0; first < 6; first += 3)
            SDL_RenderGeometry(_renderer, texture, triangles + first, 3, nullptr, 0);
    };
    for (SDL_BlendMode mode : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
        SDL_SetRenderDrawBlendMode(_renderer, mode);
        draw(nullptr);
    }
    const uint8_t texel[4] = {255, 255, 255, 255};
    if (SDL_Texture* texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        SDL_UpdateTexture(texture, nullptr, texel, 4);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        draw(texture);
        SDL_DestroyTexture(texture);  // SDL draws what uses it first
    }
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
    SDL_RenderClear(_renderer);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    Finish();  // drawn on this thread, before the context is handed over
}

void RenderDevice::ReleaseContext() {
    if (_window && SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(_window, nullptr);
}

RenderDevice::~RenderDevice() {
    for (auto& [index, u] : _textures) SDL_DestroyTexture(u.texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
}

int RenderDevice::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return w;
}

int RenderDevice::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    return h;
}

SDL_Texture* RenderDevice::Upload(const Texture& texture) {
    if (texture.width() == 0 || texture.height() == 0) return nullptr;
    // A window's frame does not wait for a picture still decoding ahead (it appears a frame or
    // two later); the first frame and offscreen targets, whose frames are read back, wait.
    if (!_options.headless && _presented > 0 && texture.decodingAhead()) return nullptr;
    Handle h = texture.handle();
    Uploaded& u = _textures[h.index];
    if (u.texture && u.generation == h.generation && u.version == texture.version()) return u.texture;
    if (u.texture && (u.generation != h.generation || u.width != texture.width() || u.height != texture.height())) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        u.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                      texture.height());
        if (!u.texture) {
            Log::Error(std::string("cannot upload texture \"") + texture.name + "\": " + SDL_GetError());
            _textures.erase(h.index);
            return nullptr;
        }
        SDL_SetTextureScaleMode(
            u.texture, texture.filterMode == TextureFilter::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(u.texture, nullptr, texture.pixels().data(), texture.width() * 4);
    ++_stats.textureUploads;
    u.generation = h.generation;
    u.version = texture.version();
    u.width = texture.width();
    u.height = texture.height();
    return u.texture;
}

void RenderDevice::DropDeadTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (!Object::Find({it->first, it->second.generation})) {
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderDevice::Draw(const DrawList& list, Color background) {
    _stats = {};
    DropDeadTextures();
    SDL_SetRenderDrawColor(_renderer, ToByte(background.r), ToByte(background.g), ToByte(background.b), 255);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // A frame whose backdrop paints every pixel needs no clear (a full-screen pass saved).
    _stats.cleared = !list.coversTarget();
    if (_stats.cleared) SDL_RenderClear(_renderer);

    std::vector<SDL_Vertex>& verts = _scratch->verts;
    std::vector<int>& indices = _scratch->indices;
    std::vector<uint8_t>& opaque = _scratch->opaque;
    const auto& items = list.items();
    const auto& source = list.vertices();
    const auto& sourceIndices = list.indices();
    // Triangles wholly off the target, or with no area, draw nothing: they are not handed on
    // (SDL and the driver's setup would spend as much on each as on one that shows).
    int targetWidth = 0, targetHeight = 0;
    SDL_GetRendererOutputSize(_renderer, &targetWidth, &targetHeight);
    const float right = static_cast<float>(targetWidth), bottom = static_cast<float>(targetHeight);
    auto shows = [&](Vec2 a, Vec2 b, Vec2 c) {
        if (std::max({a.x, b.x, c.x}) < 0 || std::min({a.x, b.x, c.x}) > right || std::max({a.y, b.y, c.y}) < 0 ||
            std::min({a.y, b.y, c.y}) > bottom)
            return false;
        return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) != 0;
    };
    for (size_t i = 0; i < items.size();) {
        // Consecutive items with the same texture and blend go in one batch.
        const Texture* tex = items[i].texture.get();
        BlendMode blend = items[i].blend;
        verts.clear();
        indices.clear();
        opaque.clear();
        // Untextured triangles whose corners are all opaque overwrite the target: they need no
        // blending, which saves reading the target back on renderers that draw in software.
        const bool mayOverwrite = tex == nullptr && blend == BlendMode::Alpha;
        size_t j = i;
        for (; j < items.size() && items[j].texture.get() == tex && items[j].blend == blend; ++j) {
            const DrawItem& item = items[j];
            int base = static_cast<int>(verts.size());
            for (uint32_t k = 0; k < item.vertexCount; ++k) {
                const RenderVertex& v = source[item.firstVertex + k];
                opaque.push_back(mayOverwrite && v.color.a >= 1.0f);
                verts.push_back({{v.position.x, v.position.y},
                                 {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                                 {v.uv.x, v.uv.y}});
            }
            for (uint32_t k = 0; k + 2 < item.indexCount; k += 3) {
                const uint32_t* t = &sourceIndices[item.firstIndex + k];
                if (!shows(source[item.firstVertex + t[0]].position, source[item.firstVertex + t[1]].position,
                           source[item.firstVertex + t[2]].position))
                    continue;
                for (int v = 0; v < 3; ++v) indices.push_back(base + static_cast<int>(t[v]));
            }
        }
        i = j;
        if (indices.empty()) continue;
        SDL_Texture* sdlTex = tex ? Upload(*tex) : nullptr;
        if (tex && !sdlTex) continue;  // a picture not there yet draws nothing, not a bare shape
        // The batch goes in runs of triangles that blend alike, in their order: an opaque panel
        // with a soft rim fills its inside without blending and blends only the rim.
        auto triangleOpaque = [&](size_t t) {
            return opaque[static_cast<size_t>(indices[t])] && opaque[static_cast<size_t>(indices[t + 1])] &&
                opaque[static_cast<size_t>(indices[t + 2])];
        };
        for (size_t first = 0; first < indices.size();) {
            const bool runOpaque = mayOverwrite && triangleOpaque(first);
            size_t end = first + 3;
            while (end < indices.size() && (mayOverwrite && triangleOpaque(end)) == runOpaque) end += 3;
            SDL_BlendMode mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                : runOpaque                                   ? SDL_BLENDMODE_NONE
                                                              : SDL_BLENDMODE_BLEND;
            if (sdlTex) SDL_SetTextureBlendMode(sdlTex, mode);
            else SDL_SetRenderDrawBlendMode(_renderer, mode);
            if (SDL_RenderGeometry(_renderer, sdlTex, verts.data(), static_cast<int>(verts.size()),
                                   indices.data() + first, static_cast<int>(end - first)) != 0) {
                static bool reported = false;
                if (!reported) Log::Error(std::string("SDL_RenderGeometry failed: ") + SDL_GetError());
                reported = true;
            }
            ++_stats.drawCalls;
            (runOpaque ? _stats.opaqueTriangles : _stats.blendedTriangles) += (end - first) / 3;
            first = end;
        }
        if (!sdlTex) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
}

int RenderDevice::depthBits() const {
    if (!_window || !(SDL_GetWindowFlags(_window) & SDL_WINDOW_OPENGL) || !SDL_GL_GetCurrentContext()) return 0;
    int bits = 0;
    return SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &bits) == 0 ? bits : 0;
}

void RenderDevice::Present() {
    SDL_RenderPresent(_renderer);
    ++_presented;
}

bool RenderDevice::Finish() {
    SDL_Rect one{0, 0, 1, 1};
    uint8_t pixel[4];
    return SDL_RenderReadPixels(_renderer, &one, SDL_PIXELFORMAT_RGBA32, pixel, 4) == 0;
}

std::shared_ptr<Texture> RenderDevice::ReadPixels(std::string& error) {
    int w = width(), h = height();
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        error = std::string("cannot read the frame back: ") + SDL_GetError();
        return nullptr;
    }
    // The frame is opaque whatever the blending left in the target's alpha.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    auto t = std::make_shared<Texture>();
    t->SetPixels(w, h, std::move(pixels));
    t->name = "Screenshot";
    return t;
}

void RenderDevice::SetFullscreen(bool on) {
    if (_window && !_options.headless) SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool RenderDevice::fullscreen() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

int RenderDevice::refreshRate() const {
    SDL_DisplayMode mode;
    if (_window && SDL_GetWindowDisplayMode(_window, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

DevicePreparation::DevicePreparation(const DeviceOptions& options) : _options(options) {
    _options.headless = true;  // a window belongs to the thread that handles its events
    if (gPreparation) {
        _error = "another device is being prepared";
        return;
    }
    gPreparation = this;
    Texture::DecodeAhead(true);  // what loads from now on will be drawn
    if (_options.width <= 0 || _options.height <= 0) {
        _error = "bad target size " + std::to_string(_options.width) + "x" + std::to_string(_options.height);
        return;
    }
    // Video starts here, on the caller's thread: SDL's subsystem counts are not locked, and the
    // game may start the sound (which starts SDL's events too) while the worker runs.
    if (!StartVideo(_options, _error)) {
        _readyAt = std::chrono::steady_clock::now();
        return;
    }
    _worker = std::thread([this] {
        _madeOn = std::this_thread::get_id();
        LoadGl();
        _device = RenderDevice::Make(_options, _error);
        if (_device) {
            _device->WarmUp();
            _device->ReleaseContext();
        }
        _readyAt = std::chrono::steady_clock::now();
        // SDL keeps this thread's error text and current context in storage of its own, freed
        // by itself only for threads it made.
        SDL_TLSCleanup();
    });
}

DevicePreparation::~DevicePreparation() {
    Wait();
    _device.reset();  // on this thread, which may make the context current to free it
    if (gPreparation == this) gPreparation = nullptr;
}

void DevicePreparation::Wait() {
    if (_worker.joinable()) _worker.join();
}

std::optional<std::unique_ptr<RenderDevice>> DevicePreparation::TakeFor(const DeviceOptions& options,
                                                                        std::string& error) {
    DevicePreparation* p = gPreparation;
    if (!p) return std::nullopt;
    p->Wait();  // whatever is asked for next, the worker must be done with SDL first
    if (p->_taken || !(options == p->_options)) return std::nullopt;
    p->_taken = true;
    if (!p->_device) error = p->_error;
    return std::move(p->_device);
}

}  // namespace engine

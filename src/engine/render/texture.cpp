/*
 * Loads, holds, edits and saves RGBA pictures, putting off the decoding of PNG files. A deferred
 * texture has its size and a PendingFile but no pixels; whichever comes first, the worker or a
 * call that needs the pixels, decodes the file, and Decode() then moves the result into the
 * texture. Only the PendingFile is guarded by a mutex, so a texture's own members must not be used
 * from two threads at once. Changes to the pixels raise the version, which tells the renderer to
 * upload again.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "engine/common/log.h"
#include "engine/common/worker_queue.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"

namespace engine {

ENGINE_REGISTER_ASSET(Texture, "Texture");

// The numbers must match the enum's values, here and in the filter names below.
std::span<const EnumName> ReflectEnumNames(TextureWrap) {
    static const EnumName names[] = {{"repeat", 0}, {"clamp", 1}};
    return names;
}
std::span<const EnumName> ReflectEnumNames(TextureFilter) {
    static const EnumName names[] = {{"bilinear", 0}, {"point", 1}};
    return names;
}

namespace {
// Clamps before scaling, so out-of-range colours saturate instead of wrapping; 0.5 gives 127.5,
// which rounds to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
};

// Reads and converts a whole picture file (any thread: SDL_image and libpng keep no shared state
// per call, and SDL's error text is kept per thread).
DecodedPicture DecodeFile(const std::string& file) {
    DecodedPicture out;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        out.error = file + ": cannot read the picture (" + IMG_GetError() + ")";
        return out;
    }
    // RGBA32 means the bytes R, G, B, A in memory order on any platform, the layout `_pixels`
    // uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        out.error = file + ": cannot convert the picture to RGBA (" + SDL_GetError() + ")";
        return out;
    }
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than width * 4, while the result
    // has no padding between rows.
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4,
                    &out.rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4]);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

// The size a PNG file declares (its first chunk, IHDR), without decoding it; false when the file
// is not a PNG or its header is cut or implausible, in which case it is decoded at once instead.
bool PngSize(const std::string& file, int& width, int& height) {
    // Enough for the 8-byte signature, the chunk's length and type (4 bytes each), then width at
    // offset 16 and height at 20.
    unsigned char h[24];
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(kSignature, kSignature + 8, h) || !std::equal(h + 12, h + 16, "IHDR")) return false;
    // PNG stores numbers with the high byte first: 00 00 02 70 reads as 624. Each byte is widened
    // to unsigned before shifting so that a high bit cannot land in a signed int's sign.
    auto be32 = [](const unsigned char* p) {
        return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
    };
    uint32_t w = be32(h + 16), ht = be32(h + 20);
    // Bounds what a header alone can make Decode() allocate: 16384 x 16384 x 4 bytes is 1 GiB.
    constexpr uint32_t kMaxSide = 16384;
    if (w == 0 || ht == 0 || w > kMaxSide || ht > kMaxSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(ht);
    return true;
}

std::atomic<bool> gDecodeAhead{false};

WorkerQueue& Decoder() {
    static WorkerQueue queue;
    return queue;
}

// Accepts a Texture, or a Sprite (what a picture resource loads as) and takes its texture.
class TextureFieldAccess final : public AssetAccess {
public:
    explicit TextureFieldAccess(std::shared_ptr<Texture>& p) : _p(p) {}
    std::shared_ptr<Asset> Get() const override { return _p; }
    // Null clears the field. Any other asset, or a sprite without a texture, is refused and leaves
    // the field as it was.
    bool Set(std::shared_ptr<Asset> asset) override {
        if (!asset) {
            _p.reset();
            return true;
        }
        if (auto t = std::dynamic_pointer_cast<Texture>(asset)) {
            _p = t;
            return true;
        }
        if (auto s = std::dynamic_pointer_cast<Sprite>(asset); s && s->texture) {
            _p = s->texture;
            return true;
        }
        return false;
    }
    const char* TypeName() const override { return Texture::kTypeName; }
    void* Address() override { return &_p; }
    // `source` must point to a shared_ptr<Texture>, the type Address() hands out; the void pointer
    // carries no check.
    void CopyFrom(const void* source) override { _p = *static_cast<const std::shared_ptr<Texture>*>(source); }

private:
    std::shared_ptr<Texture>& _p;
};
}  // namespace

// Shared by the texture and, while it decodes ahead, the worker; `state` moves Waiting ->
// Decoding -> Done once, under `mutex`.
struct Texture::PendingFile {
    enum class State { Waiting, Decoding, Done };
    std::string file;
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Waiting;
    bool onWorker = false;
    // Written once, under the mutex, by the thread that claimed the decode; after Done that thread
    // no longer touches it.
    DecodedPicture picture;

    // Decodes unless someone already is; true when this call did.
    bool DecodeIfWaiting(bool worker) {
        {
            // Checking and claiming under one lock lets a single thread decode. A queued job that
            // finds the file already claimed returns at once.
            std::lock_guard lock(mutex);
            if (state != State::Waiting) return false;
            state = State::Decoding;
            onWorker = worker;
        }
        // Decoded with the mutex free, so decodingAhead() can look at the state without waiting
        // for the whole file.
        DecodedPicture decoded = DecodeFile(file);
        {
            std::lock_guard lock(mutex);
            picture = std::move(decoded);
            // Set together with the picture under the lock, so a waiter that sees Done also sees
            // the finished pixels.
            state = State::Done;
        }
        done.notify_all();
        return true;
    }
};

void ReflectTexture(Reflector& r, const char* name, std::shared_ptr<Texture>& field) {
    TextureFieldAccess access(field);
    r.Field(name, static_cast<AssetAccess&>(access));
}

void Texture::Reflect(Reflector& r) {
    r("image", image);
    r("wrapMode", wrapMode);
    r("filterMode", filterMode);
}

void Texture::OnLoaded() {
    if (image.empty()) {
        Log::Error("Texture asset without an \"image\": it stays empty");
        return;
    }
    auto source = Load(image);
    if (!source) {
        Log::Error("Texture asset: cannot load its image \"" + image + "\"");
        return;
    }
    // Copies the pixels, decoding the source now if need be, so later edits to either texture do
    // not show in the other. The wrap and filter modes stay those of this asset.
    SetPixels(source->width(), source->height(), source->pixels());
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Negative sides are refused before the casts, which would turn them into huge sizes. Past
    // this check the buffer holds exactly width * height * 4 bytes, which the pixel accessors
    // index by.
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Texture::SetPixels: " + std::to_string(rgba.size()) + " bytes do not make a " +
                   std::to_string(width) + "x" + std::to_string(height) + " RGBA picture; texture unchanged");
        return;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    // The new pixels replace the file's. A worker still decoding holds its own reference, finishes
    // into that PendingFile, and the result is dropped.
    _pending.reset();
    ++_version;
}

const std::vector<uint8_t>& Texture::pixels() const {
    Decode();
    return _pixels;
}

// False for a file still queued: nobody has claimed it, so pixels() would decode it on the calling
// thread rather than wait.
bool Texture::decodingAhead() const {
    if (!_pending) return false;
    std::lock_guard lock(_pending->mutex);
    return _pending->state == PendingFile::State::Decoding && _pending->onWorker;
}

void Texture::Decode() const {
    if (!_pending) return;
    // Decodes here if the file is unclaimed; otherwise waits until the thread that claimed it is
    // done.
    if (!_pending->DecodeIfWaiting(false)) {
        std::unique_lock lock(_pending->mutex);
        _pending->done.wait(lock, [this] { return _pending->state == PendingFile::State::Done; });
    }
    DecodedPicture& picture = _pending->picture;
    const size_t bytes = static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4;
    // The size was promised from the header and may already have been used for layout, so a
    // picture of another size is treated as an error rather than resizing the texture.
    if (picture.error.empty() && (picture.width != _width || picture.height != _height))
        picture.error = _pending->file + ": the picture is " + std::to_string(picture.width) + "x" +
                        std::to_string(picture.height) + " but its header says " + std::to_string(_width) + "x" +
                        std::to_string(_height);
    if (picture.error.empty()) {
        _pixels = std::move(picture.rgba);
    } else {
        Log::Error(picture.error + "; it is drawn clear");
        // Zeros of the header's size keep the buffer as long as width and height say, so callers
        // need no failure case.
        _pixels.assign(bytes, 0);
    }
    // Dropped after a failure too, so the file is not tried again and the error is logged once.
    _pending.reset();
}

void Texture::DecodeAhead(bool on) { gDecodeAhead.store(on); }

void Texture::WaitForDecodesAhead() { Decoder().WaitIdle(); }

Color Texture::GetPixel(int x, int y) const {
    Decode();
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    // Must come before the write: a pending file decoded later would replace the whole buffer and
    // lose this pixel.
    Decode();
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++_version;
}

void Texture::Fill(Color c) {
    _pending.reset();  // every pixel is overwritten: the file need not be read
    // A deferred texture has its size but an empty buffer until now.
    _pixels.resize(static_cast<size_t>(_width) * static_cast<size_t>(_height) * 4);
    const uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::copy(b, b + 4, &_pixels[i]);
    ++_version;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    auto t = std::make_shared<Texture>();
    // SetPixels sets the size that Fill then works from.
    t->SetPixels(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4));
    t->Fill(fill);
    return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file, std::string& error) {
    DecodedPicture picture = DecodeFile(file);
    if (!picture.error.empty()) {
        error = std::move(picture.error);
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->SetPixels(picture.width, picture.height, std::move(picture.rgba));
    return t;
}

std::shared_ptr<Texture> Texture::LoadFileDeferred(const std::string& file, std::string& error) {
    int width = 0, height = 0;
    if (PngSize(file, width, height)) {
        auto t = std::make_shared<Texture>();
        t->_width = width;
        t->_height = height;
        t->_pending = std::make_shared<PendingFile>();
        t->_pending->file = file;
        // Counts the file's content as a change now; Decode() does not raise the version when the
        // pixels arrive.
        ++t->_version;
        // The job captures the PendingFile, not the texture, so the texture may be destroyed while
        // its job is queued or running.
        if (gDecodeAhead.load())
            Decoder().Post([pending = t->_pending] { pending->DecodeIfWaiting(true); });
        return t;
    }
    return LoadFile(file, error);
}

bool Texture::SavePng(const std::string& file, std::string& error) const {
    Decode();
    if (_width == 0 || _height == 0) {
        error = "cannot save an empty picture to " + file;
        return false;
    }
    // The surface borrows `_pixels` without copying, and freeing it leaves them alone. The
    // const_cast serves SDL's signature; saving only reads.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(_pixels.data()), _width, _height, 32,
                                                        _width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot wrap the picture: ") + SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = file + ": cannot write the PNG (" + IMG_GetError() + ")";
        return false;
    }
    return true;
}

std::shared_ptr<Texture> Texture::Load(std::string_view path) {
    auto asset = Resources::LoadAsset(path);
    if (auto t = std::dynamic_pointer_cast<Texture>(asset)) return t;
    // Null when the sprite has no texture, with no message logged here.
    if (auto s = std::dynamic_pointer_cast<Sprite>(asset)) return s->texture;
    if (asset) {
        std::string message(path);  // built step by step: GCC 12 warns falsely on "literal" + string
        message += " is a ";
        message += asset->TypeName();
        message += ", not a texture";
        Log::Error(message);
    }
    return nullptr;
}

const std::shared_ptr<Texture>& Texture::SoftDot() {
    static const std::shared_ptr<Texture> dot = [] {
        constexpr int kSize = 32;
        auto t = Create(kSize, kSize, Color::Clear());
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Maps pixel centres to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so
                // the dot is symmetric.
                float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = Clamp01(1.0f - d);
                // Smooths the linear falloff so the rim fades without an edge: a = 0.25 becomes
                // about 0.16, while 0.5 stays 0.5. Colour is white even where alpha is 0, so
                // filtering does not blend dark into the rim.
                t->SetPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
            }
        t->name = "SoftDot";
        return t;
    }();
    return dot;
}

}  // namespace engine

#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/resources/resources.h"

namespace engine {

ENGINE_REGISTER_ASSET(Texture, "Texture");

std::span<const EnumName> ReflectEnumNames(TextureWrap) {
    static const EnumName names[] = {{"repeat", 0}, {"clamp", 1}};
    return names;
}
std::span<const EnumName> ReflectEnumNames(TextureFilter) {
    static const EnumName names[] = {{"bilinear", 0}, {"point", 1}};
    return names;
}

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

// Accepts a Texture, or a Sprite (what a picture resource loads as) and takes its texture.
class TextureFieldAccess final : public AssetAccess {
public:
    explicit TextureFieldAccess(std::shared_ptr<Texture>& p) : _p(p) {}
    std::shared_ptr<Asset> Get() const override { return _p; }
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
    void CopyFrom(const void* source) override { _p = *static_cast<const std::shared_ptr<Texture>*>(source); }

private:
    std::shared_ptr<Texture>& _p;
};
}  // namespace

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
    SetPixels(source->width(), source->height(), source->pixels());
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Texture::SetPixels: " + std::to_string(rgba.size()) + " bytes do not make a " +
                   std::to_string(width) + "x" + std::to_string(height) + " RGBA picture; texture unchanged");
        return;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    ++_version;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color::Clear();
    const uint8_t* p = &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++_version;
}

void Texture::Fill(Color c) {
    const uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < _pixels.size(); i += 4) std::copy(b, b + 4, &_pixels[i]);
    ++_version;
}

std::shared_ptr<Texture> Texture::Create(int width, int height, Color fill) {
    auto t = std::make_shared<Texture>();
    t->SetPixels(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4));
    t->Fill(fill);
    return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& file, std::string& error) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        error = file + ": cannot read the picture (" + IMG_GetError() + ")";
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        error = file + ": cannot convert the picture to RGBA (" + SDL_GetError() + ")";
        return nullptr;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4,
                    &pixels[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4]);
    SDL_UnlockSurface(rgba);
    auto t = std::make_shared<Texture>();
    t->SetPixels(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return t;
}

bool Texture::SavePng(const std::string& file, std::string& error) const {
    if (_width == 0 || _height == 0) {
        error = "cannot save an empty picture to " + file;
        return false;
    }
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
                float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = Clamp01(1.0f - d);
                t->SetPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
            }
        t->name = "SoftDot";
        return t;
    }();
    return dot;
}

}  // namespace engine

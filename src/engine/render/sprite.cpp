/*
 * Turns picture files into sprites and works out the numbers needed to draw them. The ".png"
 * loader is registered during static initialization; size and texture coordinates both start from
 * pixelRect(), so the whole-texture fallback is decided in one place.
 */
#include "engine/render/sprite.h"

#include <filesystem>

#include "engine/reflection/type_registry.h"
#include "engine/resources/resources.h"

namespace engine {

ENGINE_REGISTER_ASSET(Sprite, "Sprite");

namespace {
// PNG resources load as a sprite over the whole picture, decoded when first drawn or read.
const bool kPngLoader = [] {
    Resources::RegisterFileLoader(".png", [](const std::string& file, const std::string& path,
                                             std::string& error) -> std::shared_ptr<Asset> {
        auto texture = Texture::LoadFileDeferred(file, error);
        if (!texture) return nullptr;
        texture->path = path;
        // Named before Create runs, because Create copies the texture's name to the sprite.
        texture->name = std::filesystem::path(file).stem().string();
        return Sprite::Create(std::move(texture));
    });
    return true;
}();
}  // namespace

void Sprite::Reflect(Reflector& r) {
    ReflectTexture(r, "texture", texture);
    r("rect", rect);
    r("pivot", pivot);
    r("pixelsPerUnit", pixelsPerUnit);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, PixelRect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    if (s->texture) s->name = s->texture->name;
    return s;
}

PixelRect Sprite::pixelRect() const {
    // Both sides must be positive; a rect with just one of them set counts as unset.
    if (rect.width > 0 && rect.height > 0) return rect;
    if (!texture) return {};
    return {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
}

Vec2 Sprite::size() const {
    PixelRect r = pixelRect();
    // A zero or negative scale falls back to 100, so a 64x32 rectangle is then 0.64 by 0.32 units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return {r.width / ppu, r.height / ppu};
}

void Sprite::UvBounds(float& u0, float& v0, float& u1, float& v1) const {
    PixelRect r = pixelRect();
    float w = texture && texture->width() > 0 ? static_cast<float>(texture->width()) : 1;
    float h = texture && texture->height() > 0 ? static_cast<float>(texture->height()) : 1;
    // Clamped, so a rectangle reaching past the picture does not sample its wrapped side.
    u0 = Clamp01(r.x / w);
    v0 = Clamp01(r.y / h);
    u1 = Clamp01((r.x + r.width) / w);
    v1 = Clamp01((r.y + r.height) / h);
}

}  // namespace engine

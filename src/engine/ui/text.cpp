#include "engine/ui/text.h"

#include <cmath>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "engine/ui/font_cache.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text, "Text", priority::kDefault);

std::span<const EnumName> ReflectEnumNames(TextAlignment) {
    static constexpr EnumName kNames[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                          {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                          {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
    return kNames;
}

void Text::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r("text", text);
    r("fontSize", fontSize);
    r("alignment", alignment);
    r("font", font);
    r("wrap", wrap);
    r("minFontScale", minFontScale);
    r("outlineColor", outlineColor);
    r("outlineWidth", outlineWidth);
    r("shadowColor", shadowColor);
    r("shadowOffset", shadowOffset);
    r.Op("SetText", [this](std::string s) { SetText(std::move(s)); });
}

bool Text::Refresh() const {
    const RectTransform* rt = rectTransform();
    if (!rt || text.empty() || fontSize <= 0) {
        _texture.reset();
        _key.clear();
        return false;
    }
    const float scale = std::fabs(transform().lossyScale().y);
    int pixels = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    const int rectWidth = std::max(1, static_cast<int>(rt->rect().width * scale));
    const int wrapWidth = wrap ? rectWidth : 0;
    const int column = static_cast<int>(alignment) % 3;
    const std::string key = font + '\n' + std::to_string(pixels) + '\n' + std::to_string(rectWidth) + '\n' +
        std::to_string(wrap) + '\n' + std::to_string(column) + '\n' + text;
    if (key == _key) return _texture != nullptr;
    _key = key;
    _pixelsPerUnit = scale > 0 ? scale : 1;
    TextBitmap bitmap;
    std::string error;
    // A line wider than its rectangle (a long translation) is drawn smaller, down to minFontScale.
    if (!wrap && text.find('\n') == std::string::npos) {
        const int floor = std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * minFontScale)));
        Vec2 measured;
        // Glyph widths do not scale exactly with the size: shrink, measure again, until it fits.
        while (pixels > floor && FontCache::Measure(font, pixels, text, measured, error) &&
               measured.x > static_cast<float>(rectWidth)) {
            const int scaled =
                static_cast<int>(static_cast<float>(pixels) * static_cast<float>(rectWidth) / measured.x);
            pixels = std::max(floor, std::min(pixels - 1, scaled));
        }
    }
    if (!FontCache::Render(font, pixels, text, wrapWidth, column - 1, bitmap, error)) {
        _texture.reset();
        if (!_failed) Log::Error("Text: " + error, gameObject());
        _failed = true;
        return false;
    }
    _failed = false;
    if (!_texture) _texture = std::make_shared<Texture>();
    _texture->wrapMode = TextureWrap::Clamp;
    _texture->SetPixels(bitmap.width, bitmap.height, std::move(bitmap.rgba));
    return true;
}

std::shared_ptr<Texture> Text::texture() const {
    Refresh();
    return _texture;
}

bool Text::Overflows() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    const Vec2 size = renderedSize();
    const Rect& r = rt->rect();
    return size.x > r.width + 1 || size.y > r.height + 1;
}

Vec2 Text::renderedSize() const {
    if (!Refresh()) return {};
    return Vec2{static_cast<float>(_texture->width()), static_cast<float>(_texture->height())} / _pixelsPerUnit;
}

void Text::Populate(DrawList& list, const DrawKey& key) const {
    if (!Refresh()) return;
    const Rect& r = rectTransform()->rect();
    const Vec2 size = renderedSize();
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    const float x = column == 0 ? r.x : column == 1 ? r.center().x - size.x / 2 : r.x + r.width - size.x;
    const float top = (row == 0 ? r.y + r.height : row == 1 ? r.center().y + size.y / 2 : r.y + size.y) - sink();
    const Mat4 m = transform().localToWorld();
    const Color tint = this->tint();
    list.Begin(_texture, key);
    auto copy = [&](Vec2 offset, Color c) {
        auto vertex = [&](float lx, float ly, Vec2 uv) {
            return RenderVertex{ToPixel(m.MultiplyPoint({lx + offset.x, ly + offset.y, 0}).xy()), c, uv};
        };
        const float l = x, b = top - size.y;
        list.AddQuad(vertex(l, b, {0, 1}), vertex(l, top, {0, 0}), vertex(l + size.x, top, {1, 0}),
                     vertex(l + size.x, b, {1, 1}));
    };
    if (shadowColor.a > 0) copy(shadowOffset, shadowColor * tint);
    if (outlineColor.a > 0 && outlineWidth > 0) {
        // Eight copies round a circle: a ring without gaps up to a width of a few screen pixels.
        constexpr float d = 0.70710678f;
        static constexpr Vec2 kRound[] = {{1, 0}, {d, d}, {0, 1}, {-d, d}, {-1, 0}, {-d, -d}, {0, -1}, {d, -d}};
        for (const Vec2& dir : kRound) copy(dir * outlineWidth, outlineColor * tint);
    }
    copy({}, drawColor());
}

}  // namespace engine

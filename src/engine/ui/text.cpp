#include "engine/ui/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"
#include "engine/render/trimmed_quad.h"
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

namespace {

// Eight directions round a circle: copies of the glyphs shifted along them by the outline's width
// make a ring without gaps up to a width of a few screen pixels.
constexpr float kDiagonal = 0.70710678f;
constexpr std::array<Vec2, 8> kRound{{{1, 0},
                                      {kDiagonal, kDiagonal},
                                      {0, 1},
                                      {-kDiagonal, kDiagonal},
                                      {-1, 0},
                                      {-kDiagonal, -kDiagonal},
                                      {0, -1},
                                      {kDiagonal, -kDiagonal}}};

// One copy of the glyphs laid under the face: its colour and its shift in texels (x right, y down).
struct Layer {
    Color color;
    float dx, dy;
    int group;  // 0 the shadow, 1 the outline, 2 the face
};

}  // namespace

const Texture* Text::Composite(Vec2 phase, bool moving) const {
    const bool outlined = this->outlined(), shadowed = this->shadowed();
    if (!outlined && !shadowed) {
        _composite.reset();
        return nullptr;
    }
    // What the picture is made from; a steady frame compares it and makes nothing.
    const CompositeInputs inputs{_texture->version(),
                                 _texture->handle().index,
                                 phase,
                                 color,
                                 outlined ? outlineColor : Color::Clear(),
                                 outlined ? outlineWidth : 0,
                                 shadowed ? shadowColor : Color::Clear(),
                                 shadowOffset,
                                 _pixelsPerUnit};
    if (_composite && inputs == _compositeInputs) return _composite.get();
    // A text on the move keeps the picture it has, made for another fraction of a pixel.
    CompositeInputs samePhase = inputs;
    samePhase.phase = _compositeInputs.phase;
    if (_composite && moving && samePhase == _compositeInputs) return _composite.get();
    _compositeInputs = inputs;
    // Shifts in texels: reference pixels times the rendering's pixels per unit, y down; every copy
    // also sits `phase` off the texel grid, as the face does on the screen.
    std::vector<Layer> layers;
    if (shadowed) layers.push_back({shadowColor, shadowOffset.x * _pixelsPerUnit, -shadowOffset.y * _pixelsPerUnit, 0});
    if (outlined)
        for (const Vec2& dir : kRound)
            layers.push_back(
                {outlineColor, dir.x * outlineWidth * _pixelsPerUnit, -dir.y * outlineWidth * _pixelsPerUnit, 1});
    layers.push_back({color, 0, 0, 2});
    for (Layer& l : layers) {
        l.dx += phase.x;
        l.dy += phase.y;
    }

    const int w = _texture->width(), h = _texture->height();
    float left = 0, right = 0, up = 0, down = 0;
    for (const Layer& l : layers) {
        left = std::max(left, -l.dx);
        right = std::max(right, l.dx);
        up = std::max(up, -l.dy);
        down = std::max(down, l.dy);
    }
    // Whole texels of room on each side, one more for the filter's reach.
    _padLeft = static_cast<int>(std::ceil(left)) + 1;
    _padTop = static_cast<int>(std::ceil(up)) + 1;
    const int cw = w + _padLeft + static_cast<int>(std::ceil(right)) + 1;
    const int ch = h + _padTop + static_cast<int>(std::ceil(down)) + 1;
    // The glyphs' alpha with a clear border of one texel, so that a sample needs no bounds check.
    const int gw = w + 2, gh = h + 2;
    thread_local std::vector<float> glyphs;
    glyphs.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh), 0.0f);
    const std::vector<uint8_t>& rgba = _texture->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            glyphs[static_cast<size_t>(y + 1) * static_cast<size_t>(gw) + static_cast<size_t>(x + 1)] =
                static_cast<float>(
                    rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3]) /
                255.0f;

    // Per glyph row, its first and last inked column (first > last: none).
    thread_local std::vector<std::pair<int, int>> inked;
    inked.assign(static_cast<size_t>(h), {w, -1});
    for (int y = 0; y < h; ++y) {
        const float* row = glyphs.data() + static_cast<size_t>(y + 1) * static_cast<size_t>(gw) + 1;
        auto& [first, last] = inked[static_cast<size_t>(y)];
        for (int x = 0; x < w; ++x)
            if (row[x] > 0) {
                first = std::min(first, x);
                last = x;
            }
    }
    // Each copy blended over the ones before it as the device blends it over the target, its
    // glyphs filtered between texel centres as the device samples them. Copies of one colour
    // blended in turn leave that colour at one minus the product of what each lets through: per
    // texel, what the shadow, the outline's copies and the face let through is gathered first.
    const size_t texels = static_cast<size_t>(cw) * static_cast<size_t>(ch);
    thread_local std::vector<float> through;  // shadow, outline, face
    through.assign(texels * 3, 1.0f);
    for (const Layer& l : layers) {
        float* keep = through.data() + texels * static_cast<size_t>(l.group);
        // Texel (x, y) of the picture shows the glyphs at (x - padLeft - dx, y - padTop - dy): the
        // same fractions for every texel of one layer.
        const float gx0 = -static_cast<float>(_padLeft) - l.dx, gy0 = -static_cast<float>(_padTop) - l.dy;
        const float fx = std::floor(gx0), fy = std::floor(gy0);
        const float tx = gx0 - fx, ty = gy0 - fy;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const float alpha = Clamp01(l.color.a);
        for (int y = 0; y < ch; ++y) {
            const int gy = iy + y;  // glyph row of the sample's upper texel
            if (gy < -1 || gy >= h) continue;
            // Columns whose samples reach an inked texel of either row (one either side of it).
            int first = w, last = -1;
            for (int r : {gy, gy + 1})
                if (r >= 0 && r < h) {
                    first = std::min(first, inked[static_cast<size_t>(r)].first);
                    last = std::max(last, inked[static_cast<size_t>(r)].second);
                }
            if (last < first) continue;
            const int x0 = std::max(0, first - 1 - ix), x1 = std::min(cw, last + 1 - ix);
            const float* __restrict row0 = glyphs.data() + static_cast<size_t>(gy + 1) * static_cast<size_t>(gw);
            const float* __restrict row1 = row0 + gw;
            float* __restrict out = keep + static_cast<size_t>(y) * static_cast<size_t>(cw);
            for (int x = x0; x < x1; ++x) {
                const size_t k = static_cast<size_t>(ix + x + 1);
                const float top = row0[k] + (row0[k + 1] - row0[k]) * tx;
                const float bottom = row1[k] + (row1[k + 1] - row1[k]) * tx;
                out[x] *= 1 - alpha * (top + (bottom - top) * ty);
            }
        }
    }
    Color colours[3] = {shadowColor, outlineColor, color};
    for (Color& c : colours) c = {Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), 1};
    // Premultiplied until the texel is stored, with a clear border of one texel.
    const size_t pw = static_cast<size_t>(cw) + 2, ph = static_cast<size_t>(ch) + 2;
    thread_local std::vector<float> premultiplied, across;
    premultiplied.assign(pw * ph * 4, 0.0f);
    for (size_t y = 0; y < static_cast<size_t>(ch); ++y)
        for (size_t x = 0; x < static_cast<size_t>(cw); ++x) {
            const size_t i = y * static_cast<size_t>(cw) + x;
            float* px = premultiplied.data() + ((y + 1) * pw + x + 1) * 4;
            for (size_t g = 0; g < 3; ++g) {
                const float s = 1 - through[texels * g + i];
                if (s <= 0) continue;
                px[0] = colours[g].r * s + px[0] * (1 - s);
                px[1] = colours[g].g * s + px[1] * (1 - s);
                px[2] = colours[g].b * s + px[2] * (1 - s);
                px[3] = s + px[3] * (1 - s);
            }
        }
    // A clear texel takes the colour of the texels round it (their average by alpha): the device
    // filters colour and alpha apart, and black under a clear texel would darken the outline's
    // rim where it is sampled. The sums over each 3 x 3 block: along rows, then down columns.
    across.assign(pw * ph * 4, 0.0f);
    for (size_t y = 0; y < ph; ++y) {
        const float* __restrict from = premultiplied.data() + y * pw * 4;
        float* __restrict to = across.data() + y * pw * 4;
        for (size_t k = 4; k + 4 < pw * 4; ++k) to[k] = from[k - 4] + from[k] + from[k + 4];
    }
    auto byte = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.0f + 0.5f); };
    std::vector<uint8_t> out(texels * 4);
    for (size_t y = 0; y < static_cast<size_t>(ch); ++y)
        for (size_t x = 0; x < static_cast<size_t>(cw); ++x) {
            const size_t at = ((y + 1) * pw + x + 1) * 4;
            const float* px = premultiplied.data() + at;
            uint8_t* o = out.data() + (y * static_cast<size_t>(cw) + x) * 4;
            if (px[3] > 0) {
                // Stored unpremultiplied, as the device blends a texture's texels.
                for (size_t k = 0; k < 3; ++k) o[k] = byte(px[k] / px[3]);
                o[3] = byte(px[3]);
                continue;
            }
            float sum[4];
            for (size_t k = 0; k < 4; ++k) sum[k] = across[at - pw * 4 + k] + across[at + k] + across[at + pw * 4 + k];
            if (sum[3] > 0)
                for (size_t k = 0; k < 3; ++k) o[k] = byte(sum[k] / sum[3]);
        }
    if (!_composite) _composite = std::make_shared<Texture>();
    _composite->wrapMode = TextureWrap::Clamp;
    _composite->name = "Text outline";
    _composite->SetPixels(cw, ch, std::move(out));
    return _composite.get();
}

void Text::Populate(DrawList& list, const DrawKey& key) const {
    if (!Refresh()) return;
    const Rect& r = rectTransform()->rect();
    const Vec2 size = renderedSize();
    const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    const float x = column == 0 ? r.x : column == 1 ? r.center().x - size.x / 2 : r.x + r.width - size.x;
    const float top = (row == 0 ? r.y + r.height : row == 1 ? r.center().y + size.y / 2 : r.y + size.y) - sink();
    const Mat4 m = transform().localToWorld();
    auto screen = [&](float lx, float ly) { return ToPixel(m.MultiplyPoint({lx, ly, 0}).xy()); };
    if (!outlined() && !shadowed()) {
        _composite.reset();
        const Color c = drawColor();
        list.Begin(_texture, key);
        list.AddQuad({screen(x, top - size.y), c, {0, 1}}, {screen(x, top), c, {0, 0}},
                     {screen(x + size.x, top), c, {1, 0}}, {screen(x + size.x, top - size.y), c, {1, 1}});
        return;
    }
    // With an outline or a shadow: one picture of them all, tinted and faded as a whole. Where the
    // glyphs lie square on the screen a texel to a pixel (as rendered), that picture is made for
    // where the face falls between pixels and drawn on whole pixels: each pixel is then what the
    // copies blended in turn would have left, filtered once.
    const Vec2 p0 = screen(x, top), p1 = screen(x + size.x, top), p3 = screen(x, top - size.y);
    const float w = static_cast<float>(_texture->width()), h = static_cast<float>(_texture->height());
    const bool square = std::fabs(p1.y - p0.y) < 1e-3f && std::fabs(p3.x - p0.x) < 1e-3f &&
        std::fabs(p1.x - p0.x - w) < 1e-2f && std::fabs(p3.y - p0.y - h) < 1e-2f;
    // The face's corner in 64ths of a pixel: a whole pixel and the fraction the picture is made for
    // (made again only when the text moves by one of them).
    const Vec2 corner{std::round(p0.x * 64.0f) / 64.0f, std::round(p0.y * 64.0f) / 64.0f};
    const Vec2 base{std::floor(corner.x), std::floor(corner.y)};
    const Vec2 phase = square ? corner - base : Vec2{};
    // While the text moves between pixels from one frame to the next (a panel sliding in), the
    // picture is not made again each frame: the one it has is drawn where the face now falls,
    // filtered a second time; it is made for its place again once the text has stopped.
    const bool moving = square && phase != _lastPhase;
    _lastPhase = phase;
    const Texture* composite = Composite(phase, moving);
    Color c = tint();
    c.a *= groupAlpha();
    const float cw = static_cast<float>(composite->width()), ch = static_cast<float>(composite->height());
    RenderVertex corners[4];
    if (square) {
        // The face's top-left texel lies the picture's phase off its whole texels: on screen at p0.
        const Vec2 made = _compositeInputs.phase;
        const Vec2 at = made == phase
            ? Vec2{base.x - static_cast<float>(_padLeft), base.y - static_cast<float>(_padTop)}
            : Vec2{p0.x - made.x - static_cast<float>(_padLeft), p0.y - made.y - static_cast<float>(_padTop)};
        corners[0] = {{at.x, at.y + ch}, c, {0, 1}};
        corners[1] = {at, c, {0, 0}};
        corners[2] = {{at.x + cw, at.y}, c, {1, 0}};
        corners[3] = {{at.x + cw, at.y + ch}, c, {1, 1}};
    } else {
        const float l = x - static_cast<float>(_padLeft) / _pixelsPerUnit;
        const float t = top + static_cast<float>(_padTop) / _pixelsPerUnit;
        const float qw = cw / _pixelsPerUnit, qh = ch / _pixelsPerUnit;
        corners[0] = {screen(l, t - qh), c, {0, 1}};
        corners[1] = {screen(l, t), c, {0, 0}};
        corners[2] = {screen(l + qw, t), c, {1, 0}};
        corners[3] = {screen(l + qw, t - qh), c, {1, 1}};
    }
    list.Begin(_composite, key);
    // The picture has rows and columns of room round the glyphs: only what shows is drawn.
    AddTrimmedQuad(list, *composite, corners[0], corners[1], corners[2], corners[3]);
}

}  // namespace engine

#include "engine/ui/image.h"

#include <vector>

#include "engine/reflection/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Image, "Image", priority::kDefault);

std::span<const EnumName> ReflectEnumNames(ImageType) {
    static constexpr EnumName kNames[] = {{"Simple", 0}, {"Filled", 1}};
    return kNames;
}

void Image::Reflect(Reflector& r) {
    Graphic::Reflect(r);
    r("sprite", sprite);
    r("imageType", imageType);
    r("fillMethod", fillMethod);
    r("fillOrigin", fillOrigin);
    r("fillAmount", fillAmount);
    r("fillClockwise", fillClockwise);
    r("preserveAspect", preserveAspect);
    r.Op("SetFillAmount", [this](float a) { SetFillAmount(a); });
}

Rect Image::DrawnRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    if (!preserveAspect || !sprite) return r;
    const PixelRect px = sprite->pixelRect();
    if (px.width <= 0 || px.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float aspect = px.width / px.height;
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) / 2;
        r.width = w;
    } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) / 2;
        r.height = h;
    }
    return r;
}

void Image::Populate(DrawList& list, const DrawKey& key) const {
    if (!rectTransform()) return;
    std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite && tex) sprite->UvBounds(u0, v0, u1, v1);
    const Color c = drawColor();
    const Rect r = DrawnRect();
    const Mat4 m = transform().localToWorld();
    // A point of the unit square (y up) to a vertex: renderer pixels and the sprite's texels.
    auto vertex = [&](Vec2 n) {
        const Vec2 ui = m.MultiplyPoint({r.x + n.x * r.width, r.y + n.y * r.height, 0}).xy();
        return RenderVertex{ToPixel(ui), c, {u0 + n.x * (u1 - u0), v1 + n.y * (v0 - v1)}};
    };
    list.Begin(tex, key);
    if (imageType == ImageType::Simple) {
        list.AddQuad(vertex({0, 0}), vertex({0, 1}), vertex({1, 1}), vertex({1, 0}));
        return;
    }
    std::vector<Vec2> tris;
    BuildFillTriangles(fillMethod, fillOrigin, fillAmount, fillClockwise, tris);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const uint32_t a = list.AddVertex(vertex(tris[i]));
        const uint32_t b = list.AddVertex(vertex(tris[i + 1]));
        const uint32_t d = list.AddVertex(vertex(tris[i + 2]));
        list.AddTriangle(a, b, d);
    }
}

}  // namespace engine

#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/reflection/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/render/trimmed_quad.h"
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
    r("cornerRadius", cornerRadius);
    r("depth", depth);
    r("depthShade", depthShade);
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

namespace {

constexpr int kCornerSteps = 6;  // segments per quarter circle
constexpr int kOutline = 4 * (kCornerSteps + 1);

// Cosine and sine round a quarter circle, computed once.
struct QuarterCircle {
    Vec2 at[kCornerSteps + 1];
    QuarterCircle() {
        for (int i = 0; i <= kCornerSteps; ++i) {
            const float a = static_cast<float>(i) * (kPi / 2) / kCornerSteps;
            at[i] = {std::cos(a), std::sin(a)};
        }
    }
};

// The outline of a rounded rectangle (local units), counter-clockwise from the bottom-right corner,
// and the outward direction at each point.
void RoundedOutline(const Rect& r, float radius, Vec2 (&out)[kOutline], Vec2 (&normal)[kOutline]) {
    static const QuarterCircle quarter;
    const Vec2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                             {r.x + r.width - radius, r.y + r.height - radius},
                             {r.x + radius, r.y + r.height - radius},
                             {r.x + radius, r.y + radius}};
    int n = 0;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kCornerSteps; ++i) {
            // Quarter `corner` starts at -90 degrees plus 90 per corner: rotate (cos, sin) by it.
            const Vec2 q = quarter.at[i];
            const Vec2 d = corner == 0 ? Vec2{q.y, -q.x} : corner == 1 ? q : corner == 2 ? Vec2{-q.y, q.x} : Vec2{-q.x, -q.y};
            normal[n] = d;
            out[n++] = centres[corner] + d * radius;
        }
}

}  // namespace

void Image::PopulateRounded(DrawList& list, const Rect& r, Color c, float u0, float v0, float u1, float v1) const {
    const Mat4 m = transform().localToWorld();
    // Local units per screen pixel, for an edge one pixel soft whatever the scale.
    const float pixel = [&] {
        const float s = (m.MultiplyPoint({1, 0, 0}).xy() - m.MultiplyPoint({0, 0, 0}).xy()).Length();
        return s > 0 ? 1 / s : 1.0f;
    }();
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(r.width, r.height) / 2);
    auto emit = [&](const Rect& shape, Color colour) {
        Vec2 outline[kOutline], normal[kOutline];
        RoundedOutline(shape, radius, outline, normal);
        auto vertex = [&](Vec2 p, Color col) {
            const Vec2 ui = m.MultiplyPoint({p.x, p.y, 0}).xy();
            const float nx = shape.width > 0 ? std::clamp((p.x - shape.x) / shape.width, 0.0f, 1.0f) : 0;
            const float ny = shape.height > 0 ? std::clamp((p.y - shape.y) / shape.height, 0.0f, 1.0f) : 0;
            return RenderVertex{ToPixel(ui), col, {u0 + nx * (u1 - u0), v1 + ny * (v0 - v1)}};
        };
        Color clear = colour;
        clear.a = 0;
        const uint32_t first = list.currentVertexCount();
        // The solid edge sits half a pixel inside the outline, the clear one half a pixel outside.
        for (int i = 0; i < kOutline; ++i) {
            list.AddVertex(vertex(outline[i] - normal[i] * (pixel * 0.5f), colour));
            list.AddVertex(vertex(outline[i] + normal[i] * (pixel * 0.5f), clear));
        }
        // The solid inside first, then the soft rim round it (they only meet along edges): the
        // inside of an opaque colour can then be drawn in one run without blending.
        auto corner = [&](int i) { return first + 2 * static_cast<uint32_t>(i % kOutline); };
        // The inside as a few large triangles: the band between the top and bottom edges, the two
        // side bands, then each corner's arc as a small fan. A software rasteriser sets up every
        // triangle for each tile it touches, so slivers from a hub to the rim cost several times
        // as much for the same pixels.
        auto at = [](int cornerIndex, int step) { return cornerIndex * (kCornerSteps + 1) + step; };
        auto quad = [&](int a, int b, int c, int d) {
            list.AddTriangle(corner(a), corner(b), corner(c));
            list.AddTriangle(corner(a), corner(c), corner(d));
        };
        quad(at(3, kCornerSteps), at(0, 0), at(1, kCornerSteps), at(2, 0));  // between top and bottom
        quad(at(0, 0), at(0, kCornerSteps), at(1, 0), at(1, kCornerSteps));  // right band
        quad(at(2, 0), at(2, kCornerSteps), at(3, 0), at(3, kCornerSteps));  // left band
        for (int k = 0; k < 4; ++k)
            for (int j = 1; j + 1 <= kCornerSteps; ++j) list.AddTriangle(corner(at(k, 0)), corner(at(k, j)), corner(at(k, j + 1)));
        for (int i = 0; i < kOutline; ++i) {
            const uint32_t a = corner(i), b = corner(i + 1);
            list.AddTriangle(a, a + 1, b + 1);
            list.AddTriangle(a, b + 1, b);
        }
    };
    if (depth > 0) {
        Color lip{c.r * depthShade, c.g * depthShade, c.b * depthShade, c.a};
        emit({r.x, r.y - depth, r.width, r.height}, lip);
    }
    emit({r.x, r.y - sink(), r.width, r.height}, c);
}

void Image::Populate(DrawList& list, const DrawKey& key) const {
    if (!rectTransform()) return;
    std::shared_ptr<Texture> tex = sprite ? sprite->texture : nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite && tex) sprite->UvBounds(u0, v0, u1, v1);
    const Color c = drawColor();
    Rect r = DrawnRect();
    const Mat4 m = transform().localToWorld();
    // A point of the unit square (y up) to a vertex: renderer pixels and the sprite's texels.
    auto vertex = [&](Vec2 n) {
        const Vec2 ui = m.MultiplyPoint({r.x + n.x * r.width, r.y + n.y * r.height, 0}).xy();
        return RenderVertex{ToPixel(ui), c, {u0 + n.x * (u1 - u0), v1 + n.y * (v0 - v1)}};
    };
    list.Begin(tex, key);
    if (imageType == ImageType::Simple && (cornerRadius > 0 || depth > 0)) {
        PopulateRounded(list, r, c, u0, v0, u1, v1);
        return;
    }
    r.y -= sink();
    if (imageType == ImageType::Simple) {
        if (tex) AddTrimmedQuad(list, *tex, vertex({0, 0}), vertex({0, 1}), vertex({1, 1}), vertex({1, 0}));
        else list.AddQuad(vertex({0, 0}), vertex({0, 1}), vertex({1, 1}), vertex({1, 0}));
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

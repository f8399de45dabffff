/*
 * Projects the sprite's four corners to pixels, drops the quad when it misses the target, and
 * otherwise opens a world-band item and adds the quad trimmed to its visible texels.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/reflection/type_registry.h"
#include "engine/render/trimmed_quad.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer, "SpriteRenderer", engine::priority::kDefault);

void SpriteRenderer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("sprite", sprite);
    r("color", color);
    r("flipX", flipX);
    r("flipY", flipY);
}

void SpriteRenderer::Collect(DrawList& list, const RenderView& view) {
    if (!sprite || !sprite->texture || sprite->texture->width() == 0) return;
    Vec2 size = sprite->size();
    // A 2x1 sprite with pivot (0.5, 0) spans (-1, 0) to (1, 1).
    Vec2 lo{-sprite->pivot.x * size.x, -sprite->pivot.y * size.y};
    Vec2 hi = lo + size;
    float u0, v0, u1, v1;
    sprite->UvBounds(u0, v0, u1, v1);
    // Mirroring swaps texture coordinates, not corners, so the quad stays where it was.
    if (flipX) std::swap(u0, u1);
    if (flipY) std::swap(v0, v1);

    Mat4 toWorld = transform().localToWorld();
    const Vec3 corners[4] = {{lo.x, hi.y, 0}, {hi.x, hi.y, 0}, {hi.x, lo.y, 0}, {lo.x, lo.y, 0}};
    const Vec2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    RenderVertex v[4];
    float depth = 0;
    for (int i = 0; i < 4; ++i) {
        float d = 0;
        v[i] = {view.WorldToPixel(toWorld.MultiplyPoint(corners[i]), &d), color, uvs[i]};
        // The item sorts by the mean depth of its corners.
        depth += d / 4;
    }
    Vec2 pixLo = v[0].position, pixHi = v[0].position;
    for (const RenderVertex& c : v) {
        pixLo = {std::min(pixLo.x, c.position.x), std::min(pixLo.y, c.position.y)};
        pixHi = {std::max(pixHi.x, c.position.x), std::max(pixHi.y, c.position.y)};
    }
    // Tested before AddTrimmedQuad, which can read the pixels and so would decode a picture nobody
    // sees.
    if (!view.Overlaps(pixLo, pixHi)) return;  // off screen
    list.Begin(sprite->texture, {DrawBand::World, sortingOrder, depth});
    AddTrimmedQuad(list, *sprite->texture, v[0], v[1], v[2], v[3]);
}

}  // namespace engine

/*
 * Draws a list of standing pictures as screen-aligned quads. For each item Collect projects the
 * foot point to pixels, builds the rectangle upwards from it, skips it if it misses the view, and
 * otherwise appends it to the shared draw list.
 */
#include "engine/render/decor_layer.h"

#include <algorithm>

#include "engine/reflection/type_registry.h"
#include "engine/render/trimmed_quad.h"
#include "engine/scene/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(DecorLayer, "DecorLayer", engine::priority::kDefault);

void DecorLayer::Reflect(Reflector& r) {
    Renderer::Reflect(r);
    r("items", items);
}

void DecorLayer::Collect(DrawList& list, const RenderView& view) {
    Mat4 toWorld = transform().localToWorld();
    const Texture* current = nullptr;
    float ppu = view.pixelsPerUnit();
    for (const DecorItem& item : items) {
        if (!item.sprite || !item.sprite->texture || item.sprite->texture->width() == 0) continue;
        Vec2 size = item.sprite->size();
        if (size.y <= 0) continue;
        // Width keeps the sprite's proportions: at 100 pixels per unit, height 1.4 and a 50 by 70
        // sprite give h = 140 and w = 100.
        float h = item.height * ppu, w = h * size.x / size.y;
        float depth = 0;
        Vec2 foot = view.WorldToPixel(toWorld.MultiplyPoint({item.position.x, item.position.y, 0}), &depth);
        Vec2 lo{foot.x - w * 0.5f, foot.y - h}, hi{foot.x + w * 0.5f, foot.y};
        if (!view.Overlaps(lo, hi)) continue;
        // Items sharing a picture in a row go into one draw item.
        if (item.sprite->texture.get() != current) {
            // The whole run sorts by the depth of its first drawn item.
            list.Begin(item.sprite->texture, {DrawBand::World, sortingOrder, depth});
            current = item.sprite->texture.get();
        }
        float u0, v0, u1, v1;
        item.sprite->UvBounds(u0, v0, u1, v1);
        // Swapping the u edges mirrors the picture without moving its corners.
        if (item.flip) std::swap(u0, u1);
        AddTrimmedQuad(list, *item.sprite->texture, {lo, item.tint, {u0, v0}}, {{hi.x, lo.y}, item.tint, {u1, v0}},
                       {hi, item.tint, {u1, v1}}, {{lo.x, hi.y}, item.tint, {u0, v1}});
    }
}

}  // namespace engine

#pragma once
// A rectangle of a texture drawn as a picture in the world or the UI: its pivot is the point
// that sits on the object's position, and pixelsPerUnit sets its size in world units. A PNG
// resource loads as a sprite covering the whole picture (pivot in the centre, 100 pixels a metre);
// a region of one is a data asset: {"type": "Sprite", "texture": "Pics/atlas",
//   "rect": {"x": 0, "y": 0, "width": 64, "height": 32}, "pivot": [0.5, 0], "pixelsPerUnit": 64}
#include <memory>

#include "engine/render/texture.h"
#include "engine/resources/asset.h"

namespace engine {

// In texture pixels, from the top-left corner.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    void Reflect(Reflector& r) {
        r("x", x);
        r("y", y);
        r("width", width);
        r("height", height);
    }
    bool operator==(const PixelRect&) const = default;
};

class Sprite : public Asset {
public:
    ENGINE_ASSET_TYPE("Sprite");

    std::shared_ptr<Texture> texture;
    PixelRect rect;  // width or height 0: the whole texture
    Vec2 pivot{0.5f, 0.5f};  // fraction of the rectangle from its bottom-left corner
    float pixelsPerUnit = 100;

    void Reflect(Reflector& r) override;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, PixelRect rect = {},
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    // The rectangle in use (the whole texture when none is set).
    PixelRect pixelRect() const;
    // Size in world units.
    Vec2 size() const;
    // Texture coordinates of the rectangle's corners: (u0, v0) top-left, (u1, v1) bottom-right.
    void UvBounds(float& u0, float& v0, float& u1, float& v1) const;
};

}  // namespace engine

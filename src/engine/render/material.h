#pragma once
// How a mesh is painted: a colour that tints everything, and an optional texture placed by an
// offset and a scale of the mesh's texture coordinates (the texture repeats beyond 0..1).
// {"type": "Material", "color": "#ffffff", "texture": "Pics/grass", "textureScale": [4, 1]}
#include <memory>
#include <string_view>

#include "engine/render/texture.h"
#include "engine/resources/asset.h"

namespace engine {

class Material : public Asset {
public:
    ENGINE_ASSET_TYPE("Material");

    Color color = Color::White();
    std::shared_ptr<Texture> mainTexture;
    Vec2 mainTextureOffset{0, 0};
    Vec2 mainTextureScale{1, 1};

    void Reflect(Reflector& r) override;

    // A private copy for one object, named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

    // Texture properties by name; the main texture is "_MainTex". Unknown names are reported
    // and change nothing.
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, Vec2 scale);
    Vec2 GetTextureScale(std::string_view property) const;

    // Maps a mesh texture coordinate to the texture's, before tiling.
    Vec2 TransformUv(Vec2 uv) const {
        return {uv.x * mainTextureScale.x + mainTextureOffset.x, uv.y * mainTextureScale.y + mainTextureOffset.y};
    }
};

}  // namespace engine

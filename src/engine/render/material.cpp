/*
 * Holds a colour and one texture with its offset and scale, and lets callers reach the last two by
 * property name. All four named accessors go through IsMain, so a name other than _MainTex is
 * logged as an error and changes nothing.
 */
#include "engine/render/material.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"

namespace engine {

ENGINE_REGISTER_ASSET(Material, "Material");

namespace {
constexpr std::string_view kMainTex = "_MainTex";
bool IsMain(std::string_view property, const char* op) {
    if (property == kMainTex) return true;
    Log::Error(std::string("Material::") + op + ": no texture property \"" + std::string(property) +
               "\" (only _MainTex)");
    return false;
}
}  // namespace

void Material::Reflect(Reflector& r) {
    r("color", color);
    ReflectTexture(r, "texture", mainTexture);
    r("textureOffset", mainTextureOffset);
    r("textureScale", mainTextureScale);
}

// Copies field by field, so a field added to the class must be added here too, or instances get
// its default. Instantiating an instance appends the suffix again.
std::shared_ptr<Material> Material::Instantiate() const {
    auto m = std::make_shared<Material>();
    m->color = color;
    m->mainTexture = mainTexture;
    m->mainTextureOffset = mainTextureOffset;
    m->mainTextureScale = mainTextureScale;
    m->name = name + " (Instance)";
    return m;
}

void Material::SetTextureOffset(std::string_view property, Vec2 offset) {
    if (IsMain(property, "SetTextureOffset")) mainTextureOffset = offset;
}
Vec2 Material::GetTextureOffset(std::string_view property) const {
    return IsMain(property, "GetTextureOffset") ? mainTextureOffset : Vec2{};
}
void Material::SetTextureScale(std::string_view property, Vec2 scale) {
    if (IsMain(property, "SetTextureScale")) mainTextureScale = scale;
}
Vec2 Material::GetTextureScale(std::string_view property) const {
    // An unknown name yields a scale of one, which leaves texture coordinates unchanged, as the
    // zero offset does above.
    return IsMain(property, "GetTextureScale") ? mainTextureScale : Vec2{1, 1};
}

}  // namespace engine

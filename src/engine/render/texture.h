#pragma once
// A picture in memory: RGBA pixels, rows from the top. The renderer uploads it to the graphics
// device when first drawn and again after each change (tracked by `version`).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/asset.h"

namespace engine {

enum class TextureWrap { Repeat = 0, Clamp = 1 };
enum class TextureFilter { Bilinear = 0, Point = 1 };
std::span<const EnumName> ReflectEnumNames(TextureWrap);
std::span<const EnumName> ReflectEnumNames(TextureFilter);

class Texture : public Asset {
public:
    ENGINE_ASSET_TYPE("Texture");

    TextureWrap wrapMode = TextureWrap::Repeat;
    TextureFilter filterMode = TextureFilter::Bilinear;
    // A "Texture" data asset names the picture resource it takes its pixels from.
    std::string image;

    void Reflect(Reflector& r) override;
    void OnLoaded() override;

    int width() const { return _width; }
    int height() const { return _height; }
    // RGBA, 4 bytes a pixel, rows from the top.
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // (0, 0) is the top-left pixel; outside the picture answers clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    // Grows at every change; the renderer re-uploads when it differs from what it has.
    uint64_t version() const { return _version; }

    // Reads a picture file (PNG and the other formats SDL_image knows).
    static std::shared_ptr<Texture> LoadFile(const std::string& file, std::string& error);
    bool SavePng(const std::string& file, std::string& error) const;
    // A texture resource: a "Texture" data asset or a picture resource (whose sprite holds it).
    static std::shared_ptr<Texture> Load(std::string_view path);
    static std::shared_ptr<Texture> Create(int width, int height, Color fill);
    // A shared soft round dot, the default look of particles.
    static const std::shared_ptr<Texture>& SoftDot();

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 0;
};

// Declares a texture field that authored data may fill with a "Texture" asset or a picture
// resource (a PNG loads as a Sprite; the field takes its texture).
void ReflectTexture(Reflector& r, const char* name, std::shared_ptr<Texture>& field);

}  // namespace engine

#pragma once
// A picture in memory: RGBA pixels, rows from the top. The renderer uploads it to the graphics
// device when first drawn and again after each change (tracked by `version`).
// A PNG file is read in two steps: its size at once from the header, its pixels when first asked
// for. With no drawing device (headless play) a level's pictures are never decoded at all; once a
// device exists, each picture loaded is decoded ahead on a worker thread so a level load does not
// stall the frame.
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
    // RGBA, 4 bytes a pixel, rows from the top. A file not yet decoded is decoded now (or waited
    // for, when the worker has it in hand).
    const std::vector<uint8_t>& pixels() const;
    // True while a worker is decoding this picture's file: a frame that must not wait skips it.
    bool decodingAhead() const;
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // (0, 0) is the top-left pixel; outside the picture answers clear.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    // Grows at every change; the renderer re-uploads when it differs from what it has.
    uint64_t version() const { return _version; }

    // Reads a picture file (PNG and the other formats SDL_image knows), all of it now.
    static std::shared_ptr<Texture> LoadFile(const std::string& file, std::string& error);
    // The same for a file that stays as it is (a game resource): a PNG's pixels are decoded later
    // (see above). A file whose header is bad fails here; one whose pixels turn out bad is reported
    // with its name when decoded and reads as a clear picture of the header's size.
    static std::shared_ptr<Texture> LoadFileDeferred(const std::string& file, std::string& error);
    // From now on, pictures loaded from files are decoded ahead on a worker thread (set once a
    // drawing device exists: it will need their pixels).
    static void DecodeAhead(bool on);
    // Returns once every decode started ahead so far has finished (tests).
    static void WaitForDecodesAhead();
    bool SavePng(const std::string& file, std::string& error) const;
    // A texture resource: a "Texture" data asset or a picture resource (whose sprite holds it).
    static std::shared_ptr<Texture> Load(std::string_view path);
    static std::shared_ptr<Texture> Create(int width, int height, Color fill);
    // A shared soft round dot, the default look of particles.
    static const std::shared_ptr<Texture>& SoftDot();

private:
    struct PendingFile;
    void Decode() const;

    int _width = 0;
    int _height = 0;
    mutable std::vector<uint8_t> _pixels;
    // The file whose pixels are still to be read; null once they are in `_pixels`.
    mutable std::shared_ptr<PendingFile> _pending;
    uint64_t _version = 0;
};

// Declares a texture field that authored data may fill with a "Texture" asset or a picture
// resource (a PNG loads as a Sprite; the field takes its texture).
void ReflectTexture(Reflector& r, const char* name, std::shared_ptr<Texture>& field);

}  // namespace engine

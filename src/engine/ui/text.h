#pragma once
// A line or block of text in its rectangle, drawn with SDL2_ttf (DejaVu Sans Bold unless `font`
// names another file). The font size is in reference pixels; the text is rendered at the size it
// has on screen, again only when the text, size, font or alignment change, and tinted by the
// colour, so colour tweens cost no re-rendering. An outline (outlineColor with alpha above 0) and a
// drop shadow (shadowColor likewise) are the same rendering laid in their colours around and under
// the face once, into one picture with the face on top (again only when the rendering, a colour,
// the outline's width, the shadow's offset or where the text falls between two pixels change): the
// text is then drawn as one blended quad whatever its outline, where ten copies of it would fill
// every pixel of it ten times. The tint and the canvas groups' fade apply to that picture as a whole.
#include <memory>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Texture;

enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
std::span<const EnumName> ReflectEnumNames(TextAlignment);

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 64;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    std::string font;  // a font file; empty: the default face
    bool wrap = false;  // break lines at the rectangle's width (newlines always break)
    // A single line too wide for the rectangle is drawn smaller, but not below this share of fontSize.
    float minFontScale = 0.6f;
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 0;  // reference pixels
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, -8};  // reference pixels, y up

    void Reflect(Reflector& r) override;
    void SetText(std::string value) { text = std::move(value); }

    void Populate(DrawList& list, const DrawKey& key) const override;
    // The rendered text as of now (null when empty or when the font failed), and its size in
    // reference pixels.
    std::shared_ptr<Texture> texture() const;
    Vec2 renderedSize() const;
    // The rendered text is larger than its rectangle (even after shrinking to fit).
    bool Overflows() const;

private:
    bool Refresh() const;
    bool outlined() const { return outlineColor.a > 0 && outlineWidth > 0; }
    bool shadowed() const { return shadowColor.a > 0; }

    // The shadow and the outline laid under the face in one picture, every copy `phase` of a texel
    // right and down of the texel grid; the face's top-left texel is (_padLeft, _padTop) from its own.
    // `moving`: a picture made for another phase (and the same all else) is kept.
    const Texture* Composite(Vec2 phase, bool moving) const;

    // Cache of the last rendering, filled lazily from the const drawing path.
    mutable std::shared_ptr<Texture> _texture;
    mutable std::shared_ptr<Texture> _composite;
    struct CompositeInputs {
        uint64_t version = 0;
        uint32_t texture = 0;
        Vec2 phase;
        Color face, outline;
        float outlineWidth = 0;
        Color shadow;
        Vec2 shadowOffset;
        float pixelsPerUnit = 0;
        bool operator==(const CompositeInputs&) const = default;
    };
    mutable CompositeInputs _compositeInputs;
    mutable int _padLeft = 0, _padTop = 0;
    mutable Vec2 _lastPhase{-1, -1};  // asked for by the last drawing
    mutable std::string _key;
    mutable float _pixelsPerUnit = 1;
    mutable bool _failed = false;
};

}  // namespace engine

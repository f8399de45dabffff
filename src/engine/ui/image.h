#pragma once
// A picture or a flat colour filling its rectangle. A filled image shows only the part given by
// fillAmount (0 to 1), cut horizontally, vertically or radially (see image_fill.h). A simple image
// with a cornerRadius is drawn as a rounded rectangle with a soft one-pixel edge (the picture, if
// any, clipped to it); with a depth it stands on a darker copy of itself, shifted down, the lower lip
// of a pressable-looking button, onto which the face sinks while a finger holds it.
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/rect.h"

namespace engine {

class Sprite;

enum class ImageType { Simple = 0, Filled = 1 };
std::span<const EnumName> ReflectEnumNames(ImageType);

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  // none: the colour alone
    ImageType imageType = ImageType::Simple;  // not "type": that key names the component in templates
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;  // draw the sprite at its own proportions, centred in the rectangle
    float cornerRadius = 0;  // reference pixels; at most half the shorter side
    float depth = 0;  // reference pixels of darker lip below a rounded image
    float depthShade = 0.68f;  // the lip's colour: the image's colour times this

    void Reflect(Reflector& r) override;
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    void Populate(DrawList& list, const DrawKey& key) const override;
    // The part of the rectangle (local units) the picture covers.
    Rect DrawnRect() const;

private:
    void PopulateRounded(DrawList& list, const Rect& r, Color c, float u0, float v0, float u1, float v1) const;
};

}  // namespace engine

#pragma once
// A picture or a flat colour filling its rectangle. A filled image shows only the part given by
// fillAmount (0 to 1), cut horizontally, vertically or radially (see image_fill.h).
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

    void Reflect(Reflector& r) override;
    void SetFillAmount(float amount) { fillAmount = Clamp01(amount); }
    void Populate(DrawList& list, const DrawKey& key) const override;
    // The part of the rectangle (local units) the picture covers.
    Rect DrawnRect() const;
};

}  // namespace engine

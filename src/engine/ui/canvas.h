#pragma once
// Root of a UI tree. Its children are laid out in reference pixels of a portrait 1248 x 2688
// screen; the canvas scales that area uniformly to fit the screen and centres it, leaving bars on
// the sides of a wider window or above and below a taller one. Canvases draw in sortingOrder,
// higher on top. A canvas below another canvas is laid out as a plain rectangle of its parent.
// An expanding canvas keeps the same scale but grows its root rectangle, in reference pixels, to
// cover the whole screen, so that widgets anchored to an edge sit at the screen's edge at every
// shape (a 3:4 tablet gets a wider root, a 9:21 phone a taller one). Its safe area is the root
// less the authored insets (a notch, the status bar, the home indicator): widgets that matter stay
// inside it.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect.h"

namespace engine {

class Camera;
class RectTransform;

class Canvas : public Component {
public:
    static constexpr Vec2 kReferenceResolution{1248, 2688};

    int sortingOrder = 0;
    Vec2 referenceResolution = kReferenceResolution;
    // A canvas given a camera is drawn planeDistance metres in front of it, so a canvas that sits
    // inside a level (a tutorial's hints) shows over everything that camera sees, like the screens.
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    bool expand = false;
    Vec2 safeInsetMin;  // reference pixels kept clear at the left and bottom edges
    Vec2 safeInsetMax;  // and at the right and top edges

    void Reflect(Reflector& r) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    // Uniform scale from reference pixels to screen pixels that fits `reference` inside `screen`.
    static float FitScale(Vec2 reference, Vec2 screen);
    // The screen area the reference rectangle covers, letterboxed and centred.
    static Rect FitRect(Vec2 reference, Vec2 screen);

    float scaleFactor() const { return _scale; }
    Rect screenRect() const { return _screenRect; }
    bool isRootCanvas() const;
    // The root rectangle less the safe insets, in the root's local reference pixels.
    Rect safeArea() const;
    RectTransform* rectTransform() const;

    // Places the root for the screen size and lays out the rectangles below it.
    void Layout(Vec2 screenSize);

private:
    float _scale = 1;
    Rect _screenRect;
};

}  // namespace engine

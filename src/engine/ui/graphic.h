#pragma once
// Base of the UI elements that draw (images, texts) and of what pointers can hit: a widget is hit
// where a raycast-target graphic covers the point, and the one drawn last is on top.
#include "engine/scene/component.h"

namespace engine {

class RectTransform;
class DrawList;
struct DrawKey;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
    // An opaque backdrop over the whole screen (an image whose sprite has no transparent texel):
    // drawn stretched over every pixel of the screen, letterbox bars included (its rectangle
    // still decides where pointers hit it). While it shows at full opacity nothing under it is
    // drawn: neither the world nor the canvases below nor the graphics before it in its own
    // canvas, so a full-screen ad or panel costs no more than itself.
    bool coversScreen = false;

    void Reflect(Reflector& r) override;
    void OnCreate() override;

    RectTransform* rectTransform() const;
    // Multiplies the colour without touching the authored one: selectables set it for their
    // pressed and disabled looks.
    void SetTint(Color tint) { _tint = tint; }
    Color tint() const { return _tint; }
    // The colour drawn: the authored one, tinted, faded by the canvas groups around it.
    Color drawColor() const {
        Color c = color * _tint;
        c.a *= _groupAlpha;
        return c;
    }
    // Set by the UI system before drawing and hit-testing: the alpha of the enclosing canvas
    // groups, and whether they let pointers through.
    void SetGroup(float alpha, bool blocksRaycasts) {
        _groupAlpha = alpha;
        _groupBlocks = blocksRaycasts;
    }
    bool groupBlocksRaycasts() const { return _groupBlocks; }
    float groupAlpha() const { return _groupAlpha; }
    // Reference pixels the element is drawn lower while the control it belongs to is held down (set
    // by the selectable: a rounded button sinks onto its lip with its icon and label).
    void SetSink(float referencePixels) { _sink = referencePixels; }
    float sink() const { return _sink; }

    // Appends this element's triangles, as laid out now, to the frame's list with `key`.
    virtual void Populate(DrawList& list, const DrawKey& key) const = 0;
    // UI space (bottom-left origin, y up) to the renderer's pixels (top-left origin, y down).
    static Vec2 ToPixel(Vec2 ui);

private:
    Color _tint = Color::White();
    float _groupAlpha = 1;
    bool _groupBlocks = true;
    float _sink = 0;
};

}  // namespace engine

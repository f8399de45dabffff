#pragma once
// Placement of a UI element inside its parent's rectangle: anchors (fractions of the parent's
// rectangle), a pivot (fraction of its own), a size delta and an anchored position, in reference
// pixels. The UI system lays rectangles out top-down each frame and writes the object's local
// position (the pivot, relative to the parent's pivot); the canvas scales its root to the screen,
// so the object's world position is its pivot in screen pixels and rotation and scale apply as
// for any object. Moving the object's transform from code moves the anchored position with it.
#include "engine/scene/component.h"
#include "engine/ui/layout_value.h"
#include "engine/ui/rect.h"

namespace engine {

class RectTransform : public Component {
public:
    // Layout fields: a write that changes one is counted (LayoutInputs), which is what makes
    // the UI lay out again.
    LayoutVec2 anchorMin{Vec2{0.5f, 0.5f}};
    LayoutVec2 anchorMax{Vec2{0.5f, 0.5f}};
    LayoutVec2 pivot{Vec2{0.5f, 0.5f}};
    LayoutVec2 sizeDelta{Vec2{100, 100}};
    LayoutVec2 anchoredPosition{Vec2{}};

    void Reflect(Reflector& r) override;

    // Own rectangle relative to the pivot, in local units, as of the last layout.
    const Rect& rect() const { return _rect; }
    // Lays this rectangle out in `parent` (a parent's rect(), or null at a root) and writes the
    // local position. Picks up a move of the transform made since the previous layout first.
    void Layout(const Rect* parent);
    // The canvas places its own root; the layout then leaves the transform alone.
    void SetDrivenByCanvas(bool driven) { _drivenByCanvas = driven; }

    Vec2 ScreenToLocal(Vec2 screen) const;
    Vec2 LocalToScreen(Vec2 local) const;
    bool ContainsScreenPoint(Vec2 screen) const { return _rect.Contains(ScreenToLocal(screen)); }
    // Bounding box of the four corners on screen.
    Rect ScreenRect() const;
    Vec2 ScreenCenter() const { return LocalToScreen(_rect.center()); }
    // Corners on screen: lower-left, upper-left, upper-right, lower-right.
    void ScreenCorners(Vec2 out[4]) const;

    // Sets the size in local units, keeping the anchors.
    void SetSize(Vec2 size);

private:
    Rect _rect;
    Vec2 _writtenLocal{};
    bool _hasWritten = false;
    bool _drivenByCanvas = false;
};

}  // namespace engine

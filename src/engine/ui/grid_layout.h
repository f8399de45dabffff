#pragma once
// Arranges the shown children of its object in a grid of equal cells, row by row from the
// upper-left corner, so that code can clone buttons or shop cells into it and have them placed.
// The UI system applies it at each layout, before the children are laid out.
#include "engine/scene/component.h"
#include "engine/ui/layout_value.h"
#include "engine/ui/rect.h"

namespace engine {

class GridLayout : public Component {
public:
    // Layout fields, counted as a rectangle's are.
    LayoutVec2 cellSize{Vec2{200, 200}};
    LayoutVec2 spacing{Vec2{}};
    LayoutFloat paddingLeft = 0;
    LayoutFloat paddingTop = 0;
    LayoutValue<int> columns = 0;  // 0 or less: as many as fit the width (at least one)

    void Reflect(Reflector& r) override;
    // Sets the rectangles of the children for the object's own rectangle `rect`.
    void Arrange(const Rect& rect) const;
    int ColumnsFor(float width) const;
};

}  // namespace engine

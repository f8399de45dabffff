/*
 * Places the active children that have a RectTransform into equal cells, left to right and then
 * downwards. Arrange takes the column count from ColumnsFor once, then turns a running index into
 * a column and a row.
 */
#include "engine/ui/grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(GridLayout, "GridLayout", priority::kDefault);

void GridLayout::Reflect(Reflector& r) {
    Component::Reflect(r);
    ReflectLayoutField(r, "cellSize", cellSize);
    ReflectLayoutField(r, "spacing", spacing);
    ReflectLayoutField(r, "paddingLeft", paddingLeft);
    ReflectLayoutField(r, "paddingTop", paddingTop);
    ReflectLayoutField(r, "columns", columns);
}

int GridLayout::ColumnsFor(float width) const {
    if (columns > 0) return columns;
    const float step = cellSize.x + spacing.x;
    // Besides guarding the division, a result of at least 1 keeps Arrange's modulo by the column
    // count valid.
    if (step <= 0) return 1;
    // The last cell needs no gap after it, hence the extra spacing: cells of 200, gaps of 10 and
    // width 830 give 840 / 210 = 4.
    return std::max(1, static_cast<int>(std::floor((width - paddingLeft + spacing.x) / step)));
}

void GridLayout::Arrange(const Rect& rect) const {
    const int cols = ColumnsFor(rect.width);
    int i = 0;
    for (auto& child : gameObject()->children()) {
        // Skipped children do not advance i, so they leave no empty cell.
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        const int col = i % cols, row = i / cols;
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = {paddingLeft + static_cast<float>(col) * (cellSize.x + spacing.x),
                                -(paddingTop + static_cast<float>(row) * (cellSize.y + spacing.y))};
        ++i;
    }
}

}  // namespace engine

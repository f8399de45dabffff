#pragma once
// What opaque ground drawn in front of the backdrop hides of it this frame: per column of the
// target (a few pixels wide), the row from which every pixel down to the bottom of the target is
// painted by such ground, and the row down to which every pixel from the top of the target is
// (a roof over the view). Ground renderers add what they cover before the frame is collected; the
// backdrop then leaves what lies under them unfilled (a software rasteriser shades every pixel it
// is given, even one painted over later in the frame).
#include <span>
#include <vector>

#include "engine/common/math.h"

namespace engine {

class GroundCover {
public:
    static constexpr int kColumnWidth = 8;  // pixels

    // Nothing covered, on a target of `width` x `height` pixels.
    void Reset(int width, int height);
    // Marks as covered what lies under the segments from `a[i]` to `b[i]` (pixels, y down, each
    // from left to right) down to the bottom of the target, drawn at `sortingOrder`: a column
    // counts where these segments together span its whole width, from the lowest row any of them
    // reaches over it.
    void AddSurface(std::span<const Vec2> a, std::span<const Vec2> b, int sortingOrder);
    // Marks as covered from the top of the target down to `rows[c]` each column `c` (as many as
    // columns()), by ground drawn at `sortingOrder`; a row of 0 or less covers nothing.
    void AddCeiling(std::span<const float> rows, int sortingOrder);
    // The row from which the target is covered down to its bottom at every x from `x0` to `x1`
    // (the target's height where some of it is not), by ground drawn at a sorting order above `order`.
    float CoveredFrom(float x0, float x1, int order) const;
    // The row down to which the target is covered from its top at every x from `x0` to `x1` (0
    // where some of it is not), by ground drawn at a sorting order above `order`; the target's
    // height where what covers it from the top and from the bottom meet.
    float CoveredTo(float x0, float x1, int order) const;
    bool empty() const { return _lowestOrder == kNone && _ceilingOrder == kNone; }
    size_t columns() const { return _rows.size(); }

private:
    static constexpr int kNone = 1 << 30;
    int _width = 0, _height = 0;
    int _lowestOrder = kNone;  // of the ground that covers anything up from the bottom
    int _ceilingOrder = kNone;  // of the ground that covers anything down from the top
    std::vector<float> _rows;  // per column; the target's height: not covered
    std::vector<float> _ceiling;  // per column, covered from the top down to; 0: not covered
    std::vector<float> _spanned;  // per column, scratch: how far from its left the surface reaches
    std::vector<float> _lowest;  // per column, scratch: the lowest row of the surface over it
};

}  // namespace engine

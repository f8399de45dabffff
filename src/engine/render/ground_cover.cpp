/*
 * Tracks, for each column of screen pixels, how far the picture is covered from the bottom up and
 * from the top down, so that a caller can learn which rows of something drawn earlier would be
 * hidden. Reset sizes the columns and must come first; AddSurface and AddCeiling then extend the
 * cover, and CoveredFrom and CoveredTo query it. Doubtful cases count as uncovered.
 */
#include "engine/render/ground_cover.h"

#include <algorithm>
#include <cmath>

namespace engine {

void GroundCover::Reset(int width, int height) {
    _width = std::max(0, width);
    _height = std::max(0, height);
    // Rounded up, so a partial column at the right edge gets an entry. Rows start at the bottom
    // and ceilings at 0, both meaning nothing is covered.
    const size_t columns = static_cast<size_t>((_width + kColumnWidth - 1) / kColumnWidth);
    _rows.assign(columns, static_cast<float>(_height));
    _spanned.resize(columns);
    _lowest.resize(columns);
    _ceiling.assign(columns, 0.0f);
    _lowestOrder = kNone;
    _ceilingOrder = kNone;
}

void GroundCover::AddCeiling(std::span<const float> rows, int sortingOrder) {
    const size_t n = std::min(rows.size(), _ceiling.size());
    for (size_t c = 0; c < n; ++c) {
        if (!(rows[c] > _ceiling[c])) continue;  // also a NaN
        _ceiling[c] = std::min(rows[c], static_cast<float>(_height));
        // One order serves all columns. Keeping the lowest means an answer holds only for things
        // ordered before every contributor.
        _ceilingOrder = std::min(_ceilingOrder, sortingOrder);
    }
}

void GroundCover::AddSurface(std::span<const Vec2> a, std::span<const Vec2> b, int sortingOrder) {
    const size_t columns = _rows.size(), n = std::min(a.size(), b.size());
    if (columns == 0 || n == 0) return;
    // Segments are taken in order of their left ends, so that a column is spanned when, walking
    // them, each begins no farther right than the ones before reached.
    std::fill(_spanned.begin(), _spanned.end(), -1.0f);
    std::fill(_lowest.begin(), _lowest.end(), 0.0f);
    const float w = static_cast<float>(kColumnWidth);
    for (size_t i = 0; i < n; ++i) {
        const Vec2 p = a[i], q = b[i];
        // Skips segments that are vertical or run right to left, and non-finite rows.
        if (!(q.x > p.x) || !std::isfinite(p.y + q.y)) continue;
        const float lo = std::max(0.0f, p.x), hi = std::min(static_cast<float>(_width), q.x);
        if (hi <= lo) continue;
        auto rowAt = [&](float x) { return p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x); };
        const auto first = static_cast<size_t>(lo / w);
        // The ceil minus 1 keeps a segment that ends on a column line out of the next column: if w
        // were 8, hi = 16 gives last = 1.
        const size_t last = std::min(columns - 1, static_cast<size_t>(std::ceil(hi / w)) - 1);
        for (size_t c = first; c <= last; ++c) {
            const float left = static_cast<float>(c) * w;
            const float right = std::min(static_cast<float>(_width), left + w);
            // The part inside this column. If w were 8, pieces 0 to 5 and 5 to 8 span column 0,
            // while 0 to 5 and 6 to 8 leave a gap.
            const float from = std::max(left, p.x), to = std::min(right, q.x);
            if (to < from) continue;
            // Reached from the column's left edge without a gap: this segment carries it on.
            if (from <= left) _spanned[c] = std::max(_spanned[c], to - left);
            else if (_spanned[c] >= from - left) _spanned[c] = std::max(_spanned[c], to - left);
            else continue;  // a gap before it: the column is not spanned by what came so far
            // A straight piece is lowest at one of its ends, so two samples suffice. The largest
            // row counts, as only below it is the full width covered.
            _lowest[c] = std::max({_lowest[c], rowAt(from), rowAt(to)});
        }
    }
    for (size_t c = 0; c < columns; ++c) {
        // The last column needs spanning only as far as the screen's edge.
        const float width = std::min(w, static_cast<float>(_width) - static_cast<float>(c) * w);
        if (_spanned[c] < width) continue;
        const float row = std::clamp(_lowest[c], 0.0f, static_cast<float>(_height));
        if (row < _rows[c]) {
            _rows[c] = row;
            _lowestOrder = std::min(_lowestOrder, sortingOrder);
        }
    }
}

float GroundCover::CoveredFrom(float x0, float x1, int order) const {
    const float bottom = static_cast<float>(_height);
    // The bottom row means nothing is covered. An equal order is refused too, since it is not
    // certain to be drawn before the ground.
    if (_rows.empty() || order >= _lowestOrder || x1 < x0) return bottom;
    const float w = static_cast<float>(kColumnWidth);
    if (x0 < 0 || x1 > static_cast<float>(_width)) return bottom;
    const auto first = static_cast<size_t>(x0 / w);
    const size_t last = std::min(_rows.size() - 1, static_cast<size_t>(x1 / w));
    float row = 0;
    // The least covered column decides: rows 100 and 140 give 140.
    for (size_t c = first; c <= last; ++c) row = std::max(row, _rows[c]);
    return row;
}

float GroundCover::CoveredTo(float x0, float x1, int order) const {
    if (_rows.empty() || x1 < x0 || x0 < 0 || x1 > static_cast<float>(_width)) return 0;
    const bool fromTop = order < _ceilingOrder, fromBottom = order < _lowestOrder;
    if (!fromTop && !fromBottom) return 0;
    const float w = static_cast<float>(kColumnWidth), bottom = static_cast<float>(_height);
    const auto first = static_cast<size_t>(x0 / w);
    const size_t last = std::min(_rows.size() - 1, static_cast<size_t>(x1 / w));
    float row = bottom;
    for (size_t c = first; c <= last; ++c) {
        // With height 720 and a ceiling to 200, ground from 180 closes the column and gives 720,
        // while ground from 300 leaves a gap and gives 200.
        const float to = fromTop ? _ceiling[c] : 0.0f;
        // Covered down from the top and up from the bottom with no gap between: the whole column.
        const float column = fromBottom && _rows[c] <= to ? bottom : to;
        // The smallest reach holds across the whole range.
        row = std::min(row, column);
    }
    return row;
}

}  // namespace engine

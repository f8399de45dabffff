#include "engine/render/trimmed_quad.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Per texel row of a texture, the first and last column with alpha above zero (first > last:
// none), kept per texture until its pixels change.
struct RowSpans {
    uint32_t generation = 0;
    uint64_t version = 0;
    std::vector<int> first, last;
};

const RowSpans& SpansOf(const Texture& texture) {
    static std::unordered_map<uint32_t, RowSpans> cache;  // by handle index
    const Handle h = texture.handle();
    RowSpans& s = cache[h.index];
    const int w = texture.width(), rows = texture.height();
    if (s.generation == h.generation && s.version == texture.version() && static_cast<int>(s.first.size()) == rows)
        return s;
    s.generation = h.generation;
    s.version = texture.version();
    s.first.assign(static_cast<size_t>(rows), w);
    s.last.assign(static_cast<size_t>(rows), -1);
    const std::vector<uint8_t>& px = texture.pixels();
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = px.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
        int x0 = 0, x1 = w - 1;
        while (x0 < w && row[x0 * 4 + 3] == 0) ++x0;
        while (x1 >= x0 && row[x1 * 4 + 3] == 0) --x1;
        s.first[static_cast<size_t>(y)] = x0;
        s.last[static_cast<size_t>(y)] = x1;
    }
    return s;
}

constexpr int kMaxBands = 8;
constexpr int kMinBandRows = 8;

}  // namespace

void AddTrimmedQuad(DrawList& list, const Texture& texture, const RenderVertex& a, const RenderVertex& b,
                    const RenderVertex& c, const RenderVertex& d) {
    // Started on a vertical side: the same quad from its next corner.
    if (a.position.x == b.position.x && a.position.y != b.position.y && a.uv.x == b.uv.x && a.uv.y != b.uv.y) {
        AddTrimmedQuad(list, texture, b, c, d, a);
        return;
    }
    const int w = texture.width(), h = texture.height();
    const bool square = a.position.y == b.position.y && c.position.y == d.position.y && a.position.x == d.position.x &&
        b.position.x == c.position.x;
    const bool alongSides = a.uv.y == b.uv.y && c.uv.y == d.uv.y && a.uv.x == d.uv.x && b.uv.x == c.uv.x;
    const bool oneColour = a.color == b.color && a.color == c.color && a.color == d.color;
    const float ua = a.uv.x, ub = b.uv.x, va = a.uv.y, vd = d.uv.y;
    // A picture still decoding on a worker is not waited for here: the frame draws it whole
    // once it is there (the device skips it until then).
    if (!square || !alongSides || !oneColour || w <= 0 || h <= 0 || texture.decodingAhead() ||
        static_cast<size_t>(w) * static_cast<size_t>(h) * 4 != texture.pixels().size() || ua == ub || va == vd ||
        !std::isfinite(ua + ub + va + vd)) {
        list.AddQuad(a, b, c, d);
        return;
    }
    const RowSpans& spans = SpansOf(texture);
    // Texel rows the quad shows, top to bottom in texture space whichever way it is flipped.
    const float vLo = std::min(va, vd), vHi = std::max(va, vd);
    const int row0 = std::clamp(static_cast<int>(std::floor(vLo * static_cast<float>(h))), 0, h);
    const int row1 = std::clamp(static_cast<int>(std::ceil(vHi * static_cast<float>(h))), row0, h);
    const int bands = std::clamp((row1 - row0) / kMinBandRows, 1, kMaxBands);
    const float uLo = std::min(ua, ub), uHi = std::max(ua, ub);
    // Screen x of texture coordinate u, and y of v; the quad's own edges exactly where they fall.
    auto xAt = [&](float u) {
        if (u <= uLo) return ua < ub ? a.position.x : b.position.x;
        if (u >= uHi) return ua < ub ? b.position.x : a.position.x;
        return a.position.x + (u - ua) / (ub - ua) * (b.position.x - a.position.x);
    };
    auto yAt = [&](float v) {
        if (v <= vLo) return va < vd ? a.position.y : d.position.y;
        if (v >= vHi) return va < vd ? d.position.y : a.position.y;
        return a.position.y + (v - va) / (vd - va) * (d.position.y - a.position.y);
    };
    auto vertex = [&](float u, float v) { return RenderVertex{{xAt(u), yAt(v)}, a.color, {u, v}}; };
    for (int k = 0; k < bands; ++k) {
        const int top = row0 + (row1 - row0) * k / bands, bottom = row0 + (row1 - row0) * (k + 1) / bands;
        // Bilinear filtering reaches one texel beyond the band on each side.
        int first = w, last = -1;
        for (int y = std::max(0, top - 1); y <= std::min(h - 1, bottom); ++y) {
            first = std::min(first, spans.first[static_cast<size_t>(y)]);
            last = std::max(last, spans.last[static_cast<size_t>(y)]);
        }
        if (last < first) continue;  // nothing shows in this band
        const float v0 = k == 0 ? vLo : static_cast<float>(top) / static_cast<float>(h);
        const float v1 = k == bands - 1 ? vHi : static_cast<float>(bottom) / static_cast<float>(h);
        // One texel more on each side: a sample there still reads the nearest texel with alpha.
        const float u0 = std::max(uLo, static_cast<float>(first - 1) / static_cast<float>(w));
        const float u1 = std::min(uHi, static_cast<float>(last + 2) / static_cast<float>(w));
        if (u1 <= u0 || v1 <= v0) continue;
        // Corners in the quad's own order round it, so the winding stays as it was.
        const float uA = ua < ub ? u0 : u1, uB = ua < ub ? u1 : u0;
        const float vA = va < vd ? v0 : v1, vD = va < vd ? v1 : v0;
        list.AddQuad(vertex(uA, vA), vertex(uB, vA), vertex(uB, vD), vertex(uA, vD));
    }
}

}  // namespace engine

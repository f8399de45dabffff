/*
 * Cuts a simple outline into strictly convex pieces that Box2D accepts. CleanOutline first welds,
 * straightens and orients the points; DecomposeConvex then clips triangles off the cleaned
 * outline, joins neighbours back together while the union stays strictly convex, and filters out
 * slivers. Pieces are index lists into the one cleaned point array until the end, so a shared edge
 * can be found by comparing integers. The tests in here assume counter-clockwise order, in which a
 * left turn gives a positive cross product.
 */
#include "engine/physics/polygon_decomposition.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Twice the signed area of triangle o, a, b: positive when going from o to a to b turns left.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return Vec2::Cross(a - o, b - o); }

// Relative tolerance for "collinear": the turn at b against the lengths of its two edges.
bool Collinear(Vec2 a, Vec2 b, Vec2 c) {
    // The cross product equals la * lc * sin(turn), so the test bounds the sine at 1e-4 whatever
    // the scale. A zero-length edge gives 0 <= 0 and counts as collinear.
    float la = (b - a).Length(), lc = (c - b).Length();
    return std::fabs(Cross(a, b, c)) <= 1e-4f * la * lc;
}

// Points on the border count as inside, so a vertex lying on the cut line also stops an ear.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

float Area2(const std::vector<Vec2>& pts, const std::vector<int>& idx) {
    float s = 0;
    for (size_t i = 0; i < idx.size(); ++i)
        s += Vec2::Cross(pts[static_cast<size_t>(idx[i])], pts[static_cast<size_t>(idx[(i + 1) % idx.size()])]);
    return s;
}

bool ConvexIndices(const std::vector<Vec2>& pts, const std::vector<int>& idx) {
    size_t n = idx.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[static_cast<size_t>(idx[i])], b = pts[static_cast<size_t>(idx[(i + 1) % n])],
             c = pts[static_cast<size_t>(idx[(i + 2) % n])];
        if (Cross(a, b, c) <= 0 || Collinear(a, b, c)) return false;
    }
    return true;
}

// Joins two CCW pieces sharing the edge i-j; empty when they do not share one.
std::vector<int> Merge(const std::vector<int>& p, const std::vector<int>& q) {
    // With p = {3,0,1} and q = {1,2,3} the shared edge is 1-3, and the result is {3,0,1,2}.
    size_t np = p.size(), nq = q.size();
    for (size_t a = 0; a < np; ++a) {
        int i = p[a], j = p[(a + 1) % np];
        for (size_t b = 0; b < nq; ++b) {
            if (q[b] != j || q[(b + 1) % nq] != i) continue;
            std::vector<int> out;
            // p from j around to i, then q's vertices strictly between i and j.
            for (size_t k = 0; k < np; ++k) out.push_back(p[(a + 1 + k) % np]);
            for (size_t k = 2; k < nq; ++k) out.push_back(q[(b + k) % nq]);
            return out;
        }
    }
    return {};
}

}  // namespace

float SignedArea2(std::span<const Vec2> outline) {
    float s = 0;
    for (size_t i = 0; i < outline.size(); ++i) s += Vec2::Cross(outline[i], outline[(i + 1) % outline.size()]);
    return s;
}

std::vector<Vec2> CleanOutline(std::span<const Vec2> outline, float weld) {
    std::vector<Vec2> pts;
    for (Vec2 p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
        // Distance is taken from the last kept point: with weld 0.1, x = 0, 0.06, 0.12 keeps 0 and
        // 0.12.
        if (pts.empty() || (p - pts.back()).Length() >= weld) pts.push_back(p);
    }
    while (pts.size() > 1 && (pts.front() - pts.back()).Length() < weld) pts.pop_back();
    // Dropping a collinear point can make another one collinear: repeat until stable.
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            size_t prev = (i + pts.size() - 1) % pts.size(), next = (i + 1) % pts.size();
            // The second test removes the tip of a spike whose two neighbours nearly coincide.
            if (Collinear(pts[prev], pts[i], pts[next]) || (pts[next] - pts[prev]).Length() < weld) {
                pts.erase(pts.begin() + static_cast<long>(i));
                changed = true;
                // Indices have shifted, so the scan starts over from the first point.
                break;
            }
        }
    }
    if (pts.size() < 3) return {};
    if (SignedArea2(pts) < 0) std::reverse(pts.begin(), pts.end());
    return pts;
}

bool IsStrictlyConvex(std::span<const Vec2> ccw) {
    std::vector<Vec2> pts(ccw.begin(), ccw.end());
    std::vector<int> idx(pts.size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    return pts.size() >= 3 && ConvexIndices(pts, idx);
}

std::vector<std::vector<Vec2>> DecomposeConvex(std::span<const Vec2> outline, int maxVertices, float weld) {
    std::vector<Vec2> pts = CleanOutline(outline, weld);
    std::vector<std::vector<Vec2>> result;
    if (pts.size() < 3) return result;

    // Ear clipping over the counter-clockwise outline.
    std::vector<int> ring(pts.size());
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    std::vector<std::vector<int>> pieces;
    while (ring.size() > 3) {
        size_t n = ring.size();
        bool clipped = false;
        for (size_t k = 0; k < n; ++k) {
            int ia = ring[(k + n - 1) % n], ib = ring[k], ic = ring[(k + 1) % n];
            Vec2 a = pts[static_cast<size_t>(ia)], b = pts[static_cast<size_t>(ib)], c = pts[static_cast<size_t>(ic)];
            if (Cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t m = 0; m < n && empty; ++m) {
                int im = ring[m];
                if (im == ia || im == ib || im == ic) continue;
                Vec2 p = pts[static_cast<size_t>(im)];
                // A different vertex at the same place as a corner would count as inside and block
                // the ear.
                if (p == a || p == b || p == c) continue;
                empty = !InTriangle(p, a, b, c);
            }
            if (!empty) continue;
            pieces.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<long>(k));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-crossing outline: keep what was found
    }
    // After an early break more than three indices remain and are left out.
    if (ring.size() == 3) pieces.push_back(ring);

    // Merge neighbours while the union stays strictly convex and small enough.
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                // The shared edge's two vertices are counted once: 3 + 3 - 2 = 4.
                if (static_cast<int>(pieces[i].size() + pieces[j].size()) - 2 > maxVertices) continue;
                std::vector<int> m = Merge(pieces[i], pieces[j]);
                if (m.empty() || !ConvexIndices(pts, m)) continue;
                pieces[i] = std::move(m);
                // j is greater than i, so erasing it leaves i valid; both loops then end and the
                // search restarts over the shortened list.
                pieces.erase(pieces.begin() + static_cast<long>(j));
                merged = true;
            }
        }
    }

    for (auto& piece : pieces) {
        // Slivers make Box2D's centroid computation assert.
        if (Area2(pts, piece) < 1e-5f || !ConvexIndices(pts, piece)) continue;
        std::vector<Vec2> poly;
        for (int i : piece) poly.push_back(pts[static_cast<size_t>(i)]);
        result.push_back(std::move(poly));
    }
    return result;
}

}  // namespace engine

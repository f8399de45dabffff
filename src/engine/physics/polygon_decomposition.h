#pragma once
// Geometry for polygon colliders: Box2D takes convex polygons of at most 8 vertices with no
// collinear or coincident points, and silently replaces a concave outline by its hull.
#include <span>
#include <vector>

#include "engine/common/math.h"

namespace engine {

// Twice the signed area: positive for counter-clockwise outlines.
float SignedArea2(std::span<const Vec2> outline);
// Welds points closer than `weld` (also last to first), drops collinear points and turns the
// outline counter-clockwise. Fewer than 3 points back means the outline is degenerate.
std::vector<Vec2> CleanOutline(std::span<const Vec2> outline, float weld);
// Splits a simple polygon into convex pieces of at most `maxVertices` vertices (ear clipping,
// then merging neighbours while the union stays convex). Degenerate pieces are dropped.
std::vector<std::vector<Vec2>> DecomposeConvex(std::span<const Vec2> outline, int maxVertices, float weld);
bool IsStrictlyConvex(std::span<const Vec2> ccwOutline);

}  // namespace engine

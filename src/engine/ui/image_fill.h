#pragma once
// The part of an image a fill amount shows, as triangles over the unit square (x right, y up).
// Horizontal fills grow from the left (origin 0) or the right (1); vertical ones from the bottom
// (0) or the top (1); radial ones sweep around the centre starting at the bottom (0), right (1),
// top (2) or left (3) edge, clockwise or not as seen on screen.
#include <vector>

#include "engine/common/math.h"
#include "engine/reflection/reflect.h"

namespace engine {

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
std::span<const EnumName> ReflectEnumNames(FillMethod);

// Appends the filled part as triangles (three points each); nothing for an amount of 0 or less.
void BuildFillTriangles(FillMethod method, int origin, float amount, bool clockwise, std::vector<Vec2>& out);

}  // namespace engine

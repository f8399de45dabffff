#pragma once
// The outer outline of a triangulated flat mesh: edges shared by two triangles cancel, the
// surviving boundary edges keep the direction their triangle runs along them, and the outline is
// walked from vertex 0 along the first recorded edge out of each vertex.
#include <optional>
#include <string>
#include <vector>

#include "engine/common/math.h"

namespace game {

// The loop through vertex 0, vertex 0 first and not repeated; none, with the reason in `error`,
// when a vertex on the way has no outgoing boundary edge, an index is out of range, or the walk
// enters a loop that does not come back to vertex 0.
std::optional<std::vector<engine::Vec2>> TraceOutline(const std::vector<int>& triangles,
                                                      const std::vector<engine::Vec3>& vertices, std::string& error);

}  // namespace game

/*
 * Tests whether the angle of a contact normal, in degrees, lies inside the filter's range, or
 * outside it when the filter is inverted.
 */
#include "engine/physics/contact_filter_2d.h"

#include <cmath>

namespace engine {

bool ContactFilter2D::PassesNormal(Vec2 normal) const {
    if (!useNormalAngle) return true;
    float a = std::atan2(normal.y, normal.x) * kRad2Deg;
    if (a < 0) a += 360.0f;
    bool inside = false;
    // Trying full-turn shifts lets ranges cross zero: for -45 to 45, a normal at 350 matches as
    // -10.
    for (float shift : {-360.0f, 0.0f, 360.0f})
        inside = inside || (a + shift >= minNormalAngle && a + shift <= maxNormalAngle);
    return useOutsideNormalAngle ? !inside : inside;
}

}  // namespace engine

#pragma once
// What the physics layer hands to Box2D: lengths in metres, masses in kilograms. Values beyond
// these bounds are refused where they are loaded or set, because Box2D asserts on them or turns
// bodies to NaN (a radius of 1e30 overflows its bounding boxes, a negative friction makes the
// mixed friction the square root of a negative number).
#include <cmath>

#include "engine/common/math.h"

namespace engine::physics_limits {

// Any coordinate of a shape or a body, after the object's scale: a level is a few hundred metres
// wide, and at 1e5 m a float still resolves a millimetre.
constexpr float kMaxCoordinate = 1e5f;
// Radius, width or length of one shape, after scale.
constexpr float kMaxSize = 1e4f;
constexpr float kMaxDensity = 1e5f;  // kg/m², ten times osmium at a metre's thickness
constexpr float kMaxMass = 1e6f;
constexpr float kMaxDrag = 1e4f;  // Box2D's damping: per second
constexpr float kMaxGravityScale = 1e3f;
constexpr float kMaxFriction = 100.0f;
// Above 1 a bounce gives back more than it took: bodies gain speed without end.
constexpr float kMaxBounciness = 1.0f;
constexpr float kMaxMotorSpeed = 1e6f;  // degrees (or metres) per second
constexpr float kMaxMotorTorque = 1e9f;  // N·m (or N)
constexpr float kMaxFrequency = 1e3f;  // Hz
constexpr float kMaxDampingRatio = 1e3f;
constexpr float kMaxAngle = 1e6f;  // degrees

inline bool FiniteWithin(float v, float limit) { return std::isfinite(v) && std::fabs(v) <= limit; }
inline bool PointWithin(Vec2 p, float limit = kMaxCoordinate) {
    return FiniteWithin(p.x, limit) && FiniteWithin(p.y, limit);
}

}  // namespace engine::physics_limits

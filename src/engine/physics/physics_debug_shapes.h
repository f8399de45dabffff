#pragma once
// The physics world described in our own types for the debug overlay: every body with its shapes
// in world space, the state of the body, its centre of mass, and each joint's anchors.
#include <cstdint>
#include <vector>

#include "engine/common/math.h"

namespace engine {

class PhysicsWorld;

enum class DebugBodyState2D : uint8_t { Static, Kinematic, Awake, Asleep, Disabled };

struct DebugShape2D {
    enum class Kind : uint8_t { Circle, Polygon, Segment, Chain };
    Kind kind = Kind::Circle;
    DebugBodyState2D body = DebugBodyState2D::Static;
    bool trigger = false;
    // Circle: centre, radius and the world direction of the body's x axis (shows its turn).
    Vec2 center;
    float radius = 0;
    Vec2 axis{1, 0};
    // Polygon (closed), segment (two points), chain (open polyline; a loop repeats its first
    // point): `count` points from `first` in the picture's `points`.
    uint32_t first = 0;
    uint32_t count = 0;
};

struct DebugJoint2D {
    Vec2 bodyA, anchorA, anchorB, bodyB;  // the bodies' origins and the anchors, world space
};

// One body: its shapes are `shapeCount` entries from `firstShape` in the picture's `shapes`.
struct DebugBody2D {
    uint32_t firstShape = 0;
    uint32_t shapeCount = 0;
    bool dynamic = false;
    Vec2 centerOfMass;  // world space
};

struct PhysicsDebugPicture {
    std::vector<DebugBody2D> bodies;
    std::vector<DebugShape2D> shapes;
    std::vector<Vec2> points;
    std::vector<DebugJoint2D> joints;
};

// Fills `out` (cleared first) with the world as it stands, in Box2D's body and joint order.
void DescribeForDebug(PhysicsWorld& world, PhysicsDebugPicture& out);

}  // namespace engine

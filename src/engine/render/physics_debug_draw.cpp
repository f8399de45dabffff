/*
 * Draws a snapshot of the physics world as coloured lines. DescribeForDebug fills one picture with
 * flat lists of bodies, shapes, points and joints; bodies refer to runs of shapes, and shapes to
 * runs of points, by first index and count. The outlines are drawn body by body, then the joints
 * on top of them.
 */
#include "engine/render/physics_debug_draw.h"

#include <span>

#include "engine/physics/physics_debug_shapes.h"
#include "engine/physics/physics_world.h"
#include "engine/render/debug_draw.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
Color ShapeColor(const DebugShape2D& s) {
    // Tested first, so a trigger looks the same whatever state its body is in.
    if (s.trigger) return {1, 0.9f, 0.2f, 1};
    switch (s.body) {
        case DebugBodyState2D::Disabled: return {0.5f, 0.5f, 0.3f, 0.6f};
        case DebugBodyState2D::Static: return {0.5f, 0.9f, 0.5f, 1};
        case DebugBodyState2D::Kinematic: return {0.5f, 0.5f, 0.9f, 1};
        case DebugBodyState2D::Awake: return {0.9f, 0.7f, 0.7f, 1};
        default: return {0.6f, 0.6f, 0.6f, 1};
    }
}
}  // namespace

void DrawPhysicsWorld(Scene& scene, DebugDraw& draw) {
    auto* physics = scene.GetSystem<PhysicsWorld>();
    if (!physics) return;
    PhysicsDebugPicture picture;
    DescribeForDebug(*physics, picture);
    for (const DebugBody2D& body : picture.bodies) {
        for (uint32_t k = 0; k < body.shapeCount; ++k) {
            const DebugShape2D& s = picture.shapes[body.firstShape + k];
            Color c = ShapeColor(s);
            std::span<const Vec2> pts(picture.points.data() + s.first, s.count);
            switch (s.kind) {
                case DebugShape2D::Kind::Circle:
                    draw.DrawCircle(s.center, s.radius, c);
                    // A circle looks the same at any angle; this radius along its axis shows how
                    // it is turned.
                    draw.DrawLine(s.center, s.center + s.axis * s.radius, c);
                    break;
                case DebugShape2D::Kind::Polygon: draw.DrawPolygon(pts, c); break;
                case DebugShape2D::Kind::Segment:
                case DebugShape2D::Kind::Chain:
                    // Four points give three lines, and nothing joins the last to the first; fewer
                    // than two points draw nothing.
                    for (size_t i = 0; i + 1 < pts.size(); ++i) draw.DrawLine(pts[i], pts[i + 1], c);
                    break;
            }
        }
        if (body.dynamic) draw.DrawCross(body.centerOfMass, 0.1f, {1, 0.3f, 0.3f, 1});
    }
    const Color jointColor{0.5f, 0.8f, 0.8f, 1};
    for (const DebugJoint2D& j : picture.joints) {
        draw.DrawLine(j.bodyA, j.anchorA, jointColor);
        // Has no length while the anchors coincide, so a visible line here shows how far apart
        // they are.
        draw.DrawLine(j.anchorA, j.anchorB, jointColor);
        draw.DrawLine(j.bodyB, j.anchorB, jointColor);
        draw.DrawCross(j.anchorA, 0.06f, jointColor);
    }
}

}  // namespace engine

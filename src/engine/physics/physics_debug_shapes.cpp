/*
 * Flattens a Box2D world into plain arrays for drawing. Each body refers to a range of shapes, and
 * each shape with vertices refers to a range of points, all moved into world space. Ranges are
 * stored as indices, which stay valid while the vectors grow. Bodies are walked first, then
 * joints, and the world itself is only read.
 */
#include "engine/physics/physics_debug_shapes.h"

#include <box2d/box2d.h>

#include "engine/physics/physics_world.h"

namespace engine {
namespace {

Vec2 V(const b2Vec2& v) { return {v.x, v.y}; }

DebugBodyState2D StateOf(const b2Body& body) {
    // Tested before the type, so a disabled body shows as Disabled whatever its type. Only dynamic
    // bodies are split into awake and asleep.
    if (!body.IsEnabled()) return DebugBodyState2D::Disabled;
    switch (body.GetType()) {
        case b2_staticBody: return DebugBodyState2D::Static;
        case b2_kinematicBody: return DebugBodyState2D::Kinematic;
        default: return body.IsAwake() ? DebugBodyState2D::Awake : DebugBodyState2D::Asleep;
    }
}

}  // namespace

void DescribeForDebug(PhysicsWorld& physics, PhysicsDebugPicture& out) {
    // Clearing keeps the vectors' capacity, so a picture that is reused need not allocate again
    // for a world of similar size.
    out.bodies.clear();
    out.shapes.clear();
    out.points.clear();
    out.joints.clear();
    b2World& world = physics.world();
    auto addPoints = [&](DebugShape2D& s, const b2Transform& xf, const b2Vec2* pts, int n) {
        // The start index is taken before the points are added: with 4 points stored, a triangle
        // gets first 4 and count 3.
        s.first = static_cast<uint32_t>(out.points.size());
        s.count = static_cast<uint32_t>(n);
        for (int i = 0; i < n; ++i) out.points.push_back(V(b2Mul(xf, pts[i])));
    };
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        const b2Transform& xf = body->GetTransform();
        DebugBodyState2D state = StateOf(*body);
        DebugBody2D entry;
        entry.firstShape = static_cast<uint32_t>(out.shapes.size());
        entry.dynamic = body->GetType() == b2_dynamicBody;
        entry.centerOfMass = V(body->GetWorldCenter());
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            DebugShape2D s;
            s.body = state;
            s.trigger = f->IsSensor();
            const b2Shape* shape = f->GetShape();
            switch (shape->GetType()) {
                case b2Shape::e_circle: {
                    auto* c = static_cast<const b2CircleShape*>(shape);
                    s.kind = DebugShape2D::Kind::Circle;
                    s.center = V(b2Mul(xf, c->m_p));
                    s.radius = c->m_radius;
                    // Only the rotation is applied, because this is a direction and must not be
                    // shifted by the body's position. A quarter turn gives (0, 1).
                    s.axis = V(b2Mul(xf.q, b2Vec2(1, 0)));
                    break;
                }
                case b2Shape::e_polygon: {
                    auto* p = static_cast<const b2PolygonShape*>(shape);
                    s.kind = DebugShape2D::Kind::Polygon;
                    addPoints(s, xf, p->m_vertices, p->m_count);
                    break;
                }
                case b2Shape::e_edge: {
                    auto* e = static_cast<const b2EdgeShape*>(shape);
                    s.kind = DebugShape2D::Kind::Segment;
                    // An edge keeps its end points in separate members, so they are copied into an
                    // array for addPoints. Its neighbouring ghost vertices are left out.
                    b2Vec2 pts[2] = {e->m_vertex1, e->m_vertex2};
                    addPoints(s, xf, pts, 2);
                    break;
                }
                case b2Shape::e_chain: {
                    auto* c = static_cast<const b2ChainShape*>(shape);
                    s.kind = DebugShape2D::Kind::Chain;
                    addPoints(s, xf, c->m_vertices, c->m_count);
                    break;
                }
                // This continues the fixture loop, not the switch, so a shape of another type is
                // neither stored nor counted.
                default: continue;
            }
            out.shapes.push_back(s);
        }
        // The count is the growth since the body began: from 5 shapes to 7 gives 2, and a body
        // without fixtures gets 0.
        entry.shapeCount = static_cast<uint32_t>(out.shapes.size()) - entry.firstShape;
        out.bodies.push_back(entry);
    }
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext())
        out.joints.push_back(
            {V(j->GetBodyA()->GetPosition()), V(j->GetAnchorA()), V(j->GetAnchorB()), V(j->GetBodyB()->GetPosition())});
}

}  // namespace engine

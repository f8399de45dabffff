#include "engine/render/physics_debug_draw.h"

#include <box2d/box2d.h>

#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/render/debug_draw.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
Vec2 ToVec(const b2Vec2& v) { return {v.x, v.y}; }

Color BodyColor(const b2Body& body, bool sensor) {
    if (sensor) return {1, 0.9f, 0.2f, 1};
    if (!body.IsEnabled()) return {0.5f, 0.5f, 0.3f, 0.6f};
    switch (body.GetType()) {
        case b2_staticBody: return {0.5f, 0.9f, 0.5f, 1};
        case b2_kinematicBody: return {0.5f, 0.5f, 0.9f, 1};
        default: return body.IsAwake() ? Color{0.9f, 0.7f, 0.7f, 1} : Color{0.6f, 0.6f, 0.6f, 1};
    }
}

void DrawFixture(const b2Fixture& f, const b2Transform& xf, Color c, DebugDraw& draw) {
    const b2Shape* shape = f.GetShape();
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            auto* s = static_cast<const b2CircleShape*>(shape);
            Vec2 centre = ToVec(b2Mul(xf, s->m_p));
            draw.DrawCircle(centre, s->m_radius, c);
            draw.DrawLine(centre, centre + ToVec(b2Mul(xf.q, b2Vec2(s->m_radius, 0))), c);
            break;
        }
        case b2Shape::e_polygon: {
            auto* s = static_cast<const b2PolygonShape*>(shape);
            std::vector<Vec2> points;
            for (int i = 0; i < s->m_count; ++i) points.push_back(ToVec(b2Mul(xf, s->m_vertices[i])));
            draw.DrawPolygon(points, c);
            break;
        }
        case b2Shape::e_edge: {
            auto* s = static_cast<const b2EdgeShape*>(shape);
            draw.DrawLine(ToVec(b2Mul(xf, s->m_vertex1)), ToVec(b2Mul(xf, s->m_vertex2)), c);
            break;
        }
        case b2Shape::e_chain: {
            auto* s = static_cast<const b2ChainShape*>(shape);
            for (int i = 0; i + 1 < s->m_count; ++i)
                draw.DrawLine(ToVec(b2Mul(xf, s->m_vertices[i])), ToVec(b2Mul(xf, s->m_vertices[i + 1])), c);
            break;
        }
        default:
            break;
    }
}
}  // namespace

void DrawPhysicsWorld(Scene& scene, DebugDraw& draw) {
    auto* physics = scene.GetSystem<PhysicsWorld>();
    if (!physics) return;
    b2World& world = physics->world();
    for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
        const b2Transform& xf = body->GetTransform();
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            DrawFixture(*f, xf, BodyColor(*body, f->IsSensor()), draw);
        if (body->GetType() == b2_dynamicBody) draw.DrawCross(ToVec(body->GetWorldCenter()), 0.1f, {1, 0.3f, 0.3f, 1});
    }
    const Color jointColor{0.5f, 0.8f, 0.8f, 1};
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext()) {
        Vec2 a = ToVec(j->GetAnchorA()), b = ToVec(j->GetAnchorB());
        draw.DrawLine(ToVec(j->GetBodyA()->GetPosition()), a, jointColor);
        draw.DrawLine(a, b, jointColor);
        draw.DrawLine(ToVec(j->GetBodyB()->GetPosition()), b, jointColor);
        draw.DrawCross(a, 0.06f, jointColor);
    }
}

}  // namespace engine

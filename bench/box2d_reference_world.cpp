#include "engine/physics/box2d_reference_world.h"

#include <cmath>
#include <vector>

#include <box2d/box2d.h>

#include "engine/common/math.h"
#include "engine/physics/physics_world.h"

namespace engine {

float LevelWorldShape::GroundHeight(float x) const { return 2.0f * std::sin(x * 0.1f) + 0.5f * std::sin(x * 0.37f); }

struct Box2DReferenceWorld::Impl {
    b2World world{b2Vec2(0.0f, -9.81f)};
};

Box2DReferenceWorld::Box2DReferenceWorld(const LevelWorldShape& s) : _impl(std::make_unique<Impl>()) {
    b2World& w = _impl->world;
    // Ground: a counter-clockwise loop, the top line plus two bottom corners.
    std::vector<b2Vec2> outline;
    int top = s.groundVertices - 2;
    for (int i = 0; i < top; ++i) {
        float x = -100.0f + 200.0f * static_cast<float>(i) / static_cast<float>(top - 1);
        outline.push_back({x, s.GroundHeight(x)});
    }
    outline.push_back({100.0f, -10.0f});
    outline.push_back({-100.0f, -10.0f});
    std::vector<b2Vec2> ccw(outline.rbegin(), outline.rend());
    b2BodyDef gd;
    b2Body* ground = w.CreateBody(&gd);
    b2ChainShape chain;
    chain.CreateLoop(ccw.data(), static_cast<int>(ccw.size()));
    b2FixtureDef gf;
    gf.shape = &chain;
    gf.friction = 0.4f;
    ground->CreateFixture(&gf);

    auto dynamicBody = [&](float x, float y) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position = {x, y};
        d.angularDamping = 0.05f;
        return w.CreateBody(&d);
    };
    for (int i = 0; i < s.boxes; ++i) {
        b2Body* b = dynamicBody(s.BoxX(i), s.BoxY(i) + s.GroundHeight(s.BoxX(i)));
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2FixtureDef f;
        f.shape = &box;
        f.density = 1;
        f.friction = 0.4f;
        b->CreateFixture(&f);
    }
    for (int k = 0; k < s.cars; ++k) {
        float x = s.CarX(k);
        float y = LevelWorldShape::kCarY + s.GroundHeight(x);
        b2Body* chassis = dynamicBody(x, y);
        b2PolygonShape body;
        body.SetAsBox(1.0f, 0.2f);
        b2FixtureDef f;
        f.shape = &body;
        f.density = 1;
        f.friction = 0.4f;
        chassis->CreateFixture(&f);
        for (float dx : {0.7f, -0.7f}) {
            b2Body* wheel = dynamicBody(x + dx, y - 0.5f);
            b2CircleShape c;
            c.m_radius = 0.4f;
            b2FixtureDef wf;
            wf.shape = &c;
            wf.density = 1;
            wf.friction = 0.4f;
            wheel->CreateFixture(&wf);
            b2WheelJointDef j;
            j.Initialize(chassis, wheel, wheel->GetPosition(), {0, 1});
            j.enableMotor = true;
            j.motorSpeed = LevelWorldShape::kMotorDegreesPerSecond * kDeg2Rad;
            j.maxMotorTorque = LevelWorldShape::kMotorTorque;
            b2LinearStiffness(j.stiffness, j.damping, 5.0f, 0.7f, chassis, wheel);
            w.CreateJoint(&j);
        }
    }
}

Box2DReferenceWorld::~Box2DReferenceWorld() = default;

void Box2DReferenceWorld::Step() {
    _impl->world.Step(0.02f, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
}

int Box2DReferenceWorld::bodyCount() const { return _impl->world.GetBodyCount(); }

}  // namespace engine

/*
 * Builds plain Box2D worlds in two ways and steps them. The shape constructor lays out ground,
 * boxes, balls and cars from formulas, while CopyOf reads a running world and recreates its
 * bodies, then its fixtures, then its joints. Both start from the private constructor's empty
 * world, held with its contact filter in Impl. Creation order matters throughout: masses are set
 * after fixtures, and joints are made once the bodies they link exist.
 */
#include "box2d_reference_world.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/common/math.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_world.h"

namespace bench {
namespace {

// The layer's collision matrix, read once: fixtures carry their layer plus one in their user data.
struct LayerFilter : b2ContactFilter {
    std::array<uint32_t, 32> masks{};
    // Overriding this replaces Box2D's own category and mask test. User data 0 means no layer and
    // collides with everything; otherwise a fixture on layer 0 (value 1) meeting one on layer 3
    // (value 4) tests bit 3 of masks[0].
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        uintptr_t la = a->GetUserData().pointer, lb = b->GetUserData().pointer;
        if (la == 0 || lb == 0) return true;
        return (masks[la - 1] >> (lb - 1)) & 1u;
    }
};

}  // namespace

// The sum stays within 2.5 of zero. Bodies add this height to their own y, so they start the same
// distance above the ground wherever they stand.
float LevelWorldShape::GroundHeight(float x) const { return 2.0f * std::sin(x * 0.1f) + 0.5f * std::sin(x * 0.37f); }

struct Box2DReferenceWorld::Impl {
    b2World world{b2Vec2(0.0f, -9.81f)};
    LayerFilter filter;
};

Box2DReferenceWorld::Box2DReferenceWorld() : _impl(std::make_unique<Impl>()) {}

Box2DReferenceWorld::Box2DReferenceWorld(const LevelWorldShape& s) : Box2DReferenceWorld() {
    b2World& w = _impl->world;
    w.SetAllowSleeping(s.allowSleeping);
    // The layer's static anchor body for constraint joints.
    b2BodyDef anchor;
    w.CreateBody(&anchor);
    // Ground: a counter-clockwise loop, the top line plus two bottom corners.
    std::vector<b2Vec2> outline;
    // Two vertices are kept for the bottom corners. With 200 vertices, 198 run from x = -100 to x
    // = 100, about 1.015 apart. At least 4 are needed, or the division by top - 1 breaks down.
    int top = s.groundVertices - 2;
    for (int i = 0; i < top; ++i) {
        float x = -100.0f + 200.0f * static_cast<float>(i) / static_cast<float>(top - 1);
        outline.push_back({x, s.GroundHeight(x)});
    }
    outline.push_back({100.0f, -10.0f});
    outline.push_back({-100.0f, -10.0f});
    // The outline was gathered clockwise: left to right along the top, then the right and left
    // bottom corners. Chain edges collide on one side only, so the reversal is what makes the top
    // line hold up bodies above it.
    std::vector<b2Vec2> ccw(outline.rbegin(), outline.rend());
    b2BodyDef gd;
    b2Body* ground = w.CreateBody(&gd);
    b2ChainShape chain;
    chain.CreateLoop(ccw.data(), static_cast<int>(ccw.size()));
    b2FixtureDef gf;
    gf.shape = &chain;
    gf.friction = 0.4f;
    ground->CreateFixture(&gf);

    // The mass travels with the body because it can only be applied once a shape is attached; see
    // addShape.
    auto dynamicBody = [&](float x, float y, float mass) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position = {x, y};
        d.angularDamping = 0.05f;
        b2Body* b = w.CreateBody(&d);
        return std::pair{b, mass};
    };
    // Attaches a shape at density 1, then rescales the mass Box2D worked out to the wanted one. A
    // ball of radius 0.3 weighs about 0.283 at that density, so for 0.3 its inertia is scaled by
    // about 1.06. SetMassData must come after CreateFixture, which recomputes the mass from
    // density.
    auto addShape = [](std::pair<b2Body*, float> body, const b2Shape& shape) {
        b2FixtureDef f;
        f.shape = &shape;
        f.density = 1;
        f.friction = 0.4f;
        body.first->CreateFixture(&f);
        // The layer's bodies have an authored mass; their shapes set the centre and inertia.
        b2MassData md;
        body.first->GetMassData(&md);
        float scale = body.second / md.mass;
        // Box2D gives the inertia about the body's origin. The offset term is removed with the old
        // mass, the rest scaled, and the term put back with the new mass; for shapes centred on
        // the origin it is zero.
        md.I = (md.I - md.mass * b2Dot(md.center, md.center)) * scale + body.second * b2Dot(md.center, md.center);
        md.mass = body.second;
        body.first->SetMassData(&md);
    };
    for (int i = 0; i < s.boxes; ++i) {
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        addShape(dynamicBody(s.BoxX(i), s.BoxY(i) + s.GroundHeight(s.BoxX(i)), 1.0f), box);
    }
    for (int i = 0; i < s.balls; ++i) {
        b2CircleShape c;
        c.m_radius = LevelWorldShape::kBallRadius;
        addShape(dynamicBody(s.BallX(i), s.BallY(i) + s.GroundHeight(s.BallX(i)), 0.3f), c);
    }
    // Each car is three bodies and two joints: a chassis with a wheel 0.7 to either side and 0.5
    // below its centre.
    for (int k = 0; k < s.cars; ++k) {
        float x = s.CarX(k);
        float y = LevelWorldShape::kCarY + s.GroundHeight(x);
        auto chassis = dynamicBody(x, y, 0.8f);
        b2PolygonShape body;
        body.SetAsBox(1.0f, 0.2f);
        addShape(chassis, body);
        for (float dx : {0.7f, -0.7f}) {
            auto wheel = dynamicBody(x + dx, y - 0.5f, 0.5f);
            b2CircleShape c;
            c.m_radius = 0.4f;
            addShape(wheel, c);
            b2WheelJointDef j;
            j.Initialize(chassis.first, wheel.first, wheel.first->GetPosition(), {0, 1});
            j.enableMotor = true;
            // -600 degrees per second is about -10.47 radians per second; negative is clockwise,
            // which rolls the car towards positive x.
            j.motorSpeed = LevelWorldShape::kMotorDegreesPerSecond * engine::kDeg2Rad;
            j.maxMotorTorque = LevelWorldShape::kMotorTorque;
            // Turns 5 Hz and a damping ratio of 0.7 into spring constants using both bodies'
            // masses, so it must follow addShape. For 0.8 and 0.5 the stiffness comes to about 304
            // and the damping to about 13.5.
            b2LinearStiffness(j.stiffness, j.damping, 5.0f, 0.7f, chassis.first, wheel.first);
            w.CreateJoint(&j);
        }
    }
}

std::unique_ptr<Box2DReferenceWorld> Box2DReferenceWorld::CopyOf(b2World& source) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Box2DReferenceWorld> copy(new Box2DReferenceWorld());
    b2World& w = copy->_impl->world;
    w.SetGravity(source.GetGravity());
    w.SetAllowSleeping(source.GetAllowSleeping());
    w.SetContinuousPhysics(source.GetContinuousPhysics());
    // The matrix is read at the time of the copy; later changes to the layer's masks do not reach
    // this world.
    for (int layer = 0; layer < 32; ++layer)
        copy->_impl->filter.masks[static_cast<size_t>(layer)] =
            static_cast<uint32_t>(engine::Physics2D::GetLayerCollisionMask(layer));
    // The world keeps this pointer, not a copy, so the filter lives in the same Impl as the world.
    w.SetContactFilter(&copy->_impl->filter);

    // Box2D lists bodies newest first: walk them oldest first so the copy's order matches.
    std::vector<b2Body*> bodies;
    for (b2Body* b = source.GetBodyList(); b; b = b->GetNext()) bodies.push_back(b);
    // Maps each source body to its copy, so that the joints below can be attached to the right
    // pair.
    std::unordered_map<const b2Body*, b2Body*> copied;
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        const b2Body* b = *it;
        b2BodyDef d;
        d.type = b->GetType();
        d.position = b->GetPosition();
        d.angle = b->GetAngle();
        d.linearVelocity = b->GetLinearVelocity();
        d.angularVelocity = b->GetAngularVelocity();
        d.linearDamping = b->GetLinearDamping();
        d.angularDamping = b->GetAngularDamping();
        d.allowSleep = b->IsSleepingAllowed();
        d.awake = b->IsAwake();
        d.fixedRotation = b->IsFixedRotation();
        d.bullet = b->IsBullet();
        d.enabled = b->IsEnabled();
        d.gravityScale = b->GetGravityScale();
        b2Body* c = w.CreateBody(&d);
        std::vector<const b2Fixture*> fixtures;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        // Fixtures are listed newest first as well, and are reversed for the same reason as the
        // bodies.
        for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
            b2FixtureDef fd;
            // CreateFixture clones the shape, so the copy does not share geometry with the source.
            fd.shape = (*f)->GetShape();
            fd.friction = (*f)->GetFriction();
            fd.restitution = (*f)->GetRestitution();
            fd.restitutionThreshold = (*f)->GetRestitutionThreshold();
            fd.density = (*f)->GetDensity();
            fd.isSensor = (*f)->IsSensor();
            fd.filter = (*f)->GetFilterData();
            auto* collider =
                reinterpret_cast<const engine::Collider2D*>(const_cast<b2Fixture*>(*f)->GetUserData().pointer);
            // One is added so that layer 0 differs from "no collider", which stays 0 and passes
            // the filter.
            fd.userData.pointer = collider ? static_cast<uintptr_t>(collider->layer() + 1) : 0;
            c->CreateFixture(&fd);
        }
        // Creating the fixtures has just computed a mass from their densities; this puts the
        // source's actual mass, centre and inertia back.
        if (b->GetType() == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            c->SetMassData(&md);
        }
        if (!b->IsAwake()) c->SetAwake(false);
        copied[b] = c;
    }

    std::vector<b2Joint*> joints;
    for (b2Joint* j = source.GetJointList(); j; j = j->GetNext()) joints.push_back(j);
    // Runs after the body loop, as both ends must be in the map, and oldest first again.
    for (auto it = joints.rbegin(); it != joints.rend(); ++it) {
        b2Joint* j = *it;
        b2Body* a = copied[j->GetBodyA()];
        b2Body* b = copied[j->GetBodyB()];
        switch (j->GetType()) {
            case e_wheelJoint: {
                auto* s = static_cast<b2WheelJoint*>(j);
                b2WheelJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.collideConnected = s->GetCollideConnected();
                // Local anchors and axis are copied directly. Initialize would derive them from
                // world positions and take the current pose as the joint's neutral one.
                d.localAnchorA = s->GetLocalAnchorA();
                d.localAnchorB = s->GetLocalAnchorB();
                d.localAxisA = s->GetLocalAxisA();
                d.enableLimit = s->IsLimitEnabled();
                d.lowerTranslation = s->GetLowerLimit();
                d.upperTranslation = s->GetUpperLimit();
                d.enableMotor = s->IsMotorEnabled();
                d.maxMotorTorque = s->GetMaxMotorTorque();
                d.motorSpeed = s->GetMotorSpeed();
                d.stiffness = s->GetStiffness();
                d.damping = s->GetDamping();
                w.CreateJoint(&d);
                break;
            }
            case e_revoluteJoint: {
                auto* s = static_cast<b2RevoluteJoint*>(j);
                b2RevoluteJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.collideConnected = s->GetCollideConnected();
                d.localAnchorA = s->GetLocalAnchorA();
                d.localAnchorB = s->GetLocalAnchorB();
                // Keeps the source's zero angle, so the limits below mean the same even if the
                // bodies have turned since the joint was made.
                d.referenceAngle = s->GetReferenceAngle();
                d.enableLimit = s->IsLimitEnabled();
                d.lowerAngle = s->GetLowerLimit();
                d.upperAngle = s->GetUpperLimit();
                d.enableMotor = s->IsMotorEnabled();
                d.motorSpeed = s->GetMotorSpeed();
                d.maxMotorTorque = s->GetMaxMotorTorque();
                w.CreateJoint(&d);
                break;
            }
            case e_prismaticJoint: {
                auto* s = static_cast<b2PrismaticJoint*>(j);
                b2PrismaticJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.collideConnected = s->GetCollideConnected();
                d.localAnchorA = s->GetLocalAnchorA();
                d.localAnchorB = s->GetLocalAnchorB();
                d.localAxisA = s->GetLocalAxisA();
                d.referenceAngle = s->GetReferenceAngle();
                d.enableLimit = s->IsLimitEnabled();
                d.lowerTranslation = s->GetLowerLimit();
                d.upperTranslation = s->GetUpperLimit();
                d.enableMotor = s->IsMotorEnabled();
                d.maxMotorForce = s->GetMaxMotorForce();
                d.motorSpeed = s->GetMotorSpeed();
                w.CreateJoint(&d);
                break;
            }
            // The bodies of a skipped joint are still copied but move without that constraint, so
            // a non-zero count means the two worlds can drift apart.
            default: ++copy->_skippedJoints; break;
        }
    }
    return copy;
}

// Defined here, where Impl is complete, as unique_ptr needs to delete it.
Box2DReferenceWorld::~Box2DReferenceWorld() = default;

void Box2DReferenceWorld::Step(float dt) {
    _impl->world.Step(dt, engine::PhysicsWorld::kVelocityIterations, engine::PhysicsWorld::kPositionIterations);
}

// Static bodies count too: the default shape gives 132, from the anchor, the ground, 100 boxes and
// 10 cars of three bodies.
int Box2DReferenceWorld::bodyCount() const { return _impl->world.GetBodyCount(); }

int Box2DReferenceWorld::awakeBodyCount() const {
    int n = 0;
    for (const b2Body* b = _impl->world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() != b2_staticBody && b->IsAwake()) ++n;
    return n;
}

}  // namespace bench

/*
 * Offers static access to ray casts, contact reads and gravity, and holds one layer collision
 * matrix for the whole process. A ray cast passes a callback to Box2D that narrows the search to
 * the nearest accepted fixture. Contact reads forward to the body or collider, and a null one
 * counts as having no contacts. Each matrix write goes through functions that also raise the
 * version number.
 */
#include "engine/physics/physics_2d.h"

#include <array>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Bit b of rows[a] is set when layers a and b collide. The matrix is kept symmetric, so bit a of
// rows[b] agrees with it.
struct Matrix {
    std::array<uint32_t, Layers::kCount> rows;
    uint32_t version = 1;
    Matrix() { rows.fill(~0u); }
};

// Built on first use, so it is ready even for calls made during static initialisation.
Matrix& TheMatrix() {
    static Matrix m;
    return m;
}

bool ValidLayer(int l) { return l >= 0 && l < Layers::kCount; }

// Keeps the closest fixture that passes the layer and trigger rules (Box2D reports in tree order
// and ignores filters).
class ClosestHit : public b2RayCastCallback {
public:
    explicit ClosestHit(int mask) : _mask(static_cast<uint32_t>(mask)) {}
    // The return value steers Box2D: -1 skips the fixture and leaves the ray as it is, while a
    // fraction cuts the ray off there. After a hit at 0.5, a fixture at 0.8 is no longer reported,
    // so the last hit stored is the closest.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (!c) return -1;
        if (fixture->IsSensor() && !Physics2D::queriesHitTriggers) return -1;
        if (!((_mask >> c->layer()) & 1u)) return -1;
        hit.collider = c;
        hit.rigidbody = c->attachedRigidbody();
        hit.point = {point.x, point.y};
        hit.normal = {normal.x, normal.y};
        hit.fraction = fraction;
        return fraction;
    }
    RaycastHit2D hit;

private:
    uint32_t _mask;
};

}  // namespace

bool Physics2D::queriesHitTriggers = false;

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    Scene* s = Scene::Current();
    if (!s) return {};
    return Raycast(*s, origin, direction, distance, layerMask);
}

RaycastHit2D Physics2D::Raycast(Scene& scene, Vec2 origin, Vec2 direction, float distance, int layerMask) {
    auto* world = scene.GetSystem<PhysicsWorld>();
    Vec2 dir = direction.Normalized();
    // Writing the test as !(distance > 0) also rejects NaN, which distance <= 0 would let through.
    if (!world || dir.SqrLength() == 0 || !(distance > 0)) return {};
    // Box2D needs a finite end point, so the default infinite distance is cut to kMaxRayLength.
    float length = std::isfinite(distance) && distance < kMaxRayLength ? distance : kMaxRayLength;
    Vec2 end = origin + dir * length;
    ClosestHit cb(layerMask);
    world->world().RayCast(&cb, {origin.x, origin.y}, {end.x, end.y});
    // The fraction refers to the clamped length: 0.25 on a ray of length 40 gives a distance of
    // 10.
    if (cb.hit) cb.hit.distance = cb.hit.fraction * length;
    return cb.hit;
}

bool Physics2D::IsTouchingLayers(const Collider2D* collider, int layerMask) {
    return collider && collider->IsTouchingLayers(layerMask);
}

int Physics2D::GetContacts(const RigidBody2D* body, const ContactFilter2D& filter, std::span<ContactPoint2D> out) {
    return body ? body->GetContacts(filter, out) : 0;
}

int Physics2D::GetContacts(const Collider2D* collider, const ContactFilter2D& filter, std::span<ContactPoint2D> out) {
    return collider ? collider->GetContacts(filter, out) : 0;
}

Vec2 Physics2D::gravity() {
    Scene* s = Scene::Current();
    return s ? PhysicsWorld::Of(*s).gravity() : Vec2{0, -9.81f};
}

void Physics2D::SetGravity(Vec2 g) {
    if (Scene* s = Scene::Current()) PhysicsWorld::Of(*s).SetGravity(g);
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto& m = TheMatrix();
    if (ignore) {
        // Ignoring layers 8 and 9 clears bit 9 in row 8 and bit 8 in row 9, so the order of the
        // arguments does not matter.
        m.rows[a] &= ~(1u << b);
        m.rows[b] &= ~(1u << a);
    } else {
        m.rows[a] |= 1u << b;
        m.rows[b] |= 1u << a;
    }
    ++m.version;
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }

int Physics2D::GetLayerCollisionMask(int layer) {
    return ValidLayer(layer) ? static_cast<int>(TheMatrix().rows[layer]) : 0;
}

void Physics2D::SetLayerCollisionMask(int layer, int mask) {
    if (!ValidLayer(layer)) return;
    // Setting pair by pair keeps the other layers' rows in step with this one. The version rises
    // once for each layer.
    for (int other = 0; other < Layers::kCount; ++other)
        IgnoreLayerCollision(layer, other, !((static_cast<uint32_t>(mask) >> other) & 1u));
}

void Physics2D::ResetLayerCollisionMatrix() {
    auto& m = TheMatrix();
    m.rows.fill(~0u);
    ++m.version;
}

bool Physics2D::LayersCollide(int a, int b) {
    // An invalid layer counts as colliding, so GetIgnoreLayerCollision returns false for it.
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return (TheMatrix().rows[a] >> b) & 1u;
}

uint32_t Physics2D::matrixVersion() { return TheMatrix().version; }

}  // namespace engine

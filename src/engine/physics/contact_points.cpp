/*
 * Turns one Box2D contact into contact points as seen from one of its two colliders. The fields
 * shared by all points are filled once into a base record. A sensor contact then takes its own
 * path, while a solid one copies the base for each manifold point.
 */
#include "engine/physics/contact_points.h"

#include <box2d/box2d.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {
namespace {
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
RigidBody2D* BodyOf(b2Fixture* f) { return reinterpret_cast<RigidBody2D*>(f->GetBody()->GetUserData().pointer); }
}  // namespace

int ReadContactPoints(b2Contact* contact, bool ownIsA, ContactPoint2D* out, int capacity) {
    if (capacity <= 0) return 0;
    b2Fixture* own = ownIsA ? contact->GetFixtureA() : contact->GetFixtureB();
    b2Fixture* other = ownIsA ? contact->GetFixtureB() : contact->GetFixtureA();
    ContactPoint2D base;
    base.collider = ColliderOf(other);
    base.rigidbody = BodyOf(other);
    base.ownCollider = ColliderOf(own);
    base.ownRigidbody = BodyOf(own);
    // Box2D computes no manifold for a sensor contact, so the point comes from the other shape's
    // bounding box.
    if (own->IsSensor() || other->IsSensor()) {
        b2AABB box;
        other->GetShape()->ComputeAABB(&box, other->GetBody()->GetTransform(), 0);
        b2Vec2 c = box.GetCenter();
        base.point = {c.x, c.y};
        out[0] = base;
        return 1;
    }
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    // The world manifold carries no count of its own, and entries past pointCount are not filled
    // in.
    int n = contact->GetManifold()->pointCount;
    // Box2D's normal points from A to B.
    b2Vec2 normal = ownIsA ? -wm.normal : wm.normal;
    int written = 0;
    // With two manifold points and a capacity of 1, the first is written and 1 is returned.
    for (int i = 0; i < n && written < capacity; ++i) {
        ContactPoint2D p = base;
        p.point = {wm.points[i].x, wm.points[i].y};
        p.normal = {normal.x, normal.y};
        p.separation = wm.separations[i];
        out[written++] = p;
    }
    return written;
}

}  // namespace engine

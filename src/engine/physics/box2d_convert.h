#pragma once
// Conversions between our types and Box2D's, for the physics layer's own sources only (this
// header includes Box2D).
#include <box2d/box2d.h>

#include "engine/common/math.h"
#include "engine/physics/joint_2d.h"

namespace engine {

inline b2Vec2 B2(Vec2 v) { return {v.x, v.y}; }

template <class Def> void Joint2D::FillAxisJoint(Def& d, const Frame& f) const {
    d.bodyA = f.a;
    d.bodyB = f.b;
    d.localAnchorA = B2(f.localAnchorA);
    d.localAnchorB = B2(f.localAnchorB);
    d.localAxisA = B2(f.localAxisA);
    d.localAxisA.Normalize();
    d.collideConnected = enableCollision();
}

}  // namespace engine

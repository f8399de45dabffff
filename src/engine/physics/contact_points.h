#pragma once
// Reading a Box2D contact from one side's point of view (shared by the hooks and the contact
// reads). The normal is flipped to point from the other collider toward the own one.
#include "engine/physics/collision_2d.h"

class b2Contact;

namespace engine {

// Writes up to `capacity` points of a touching contact; a trigger contact gives one point at the
// other shape's centre with a zero normal. Returns how many were written.
int ReadContactPoints(b2Contact* contact, bool ownIsA, ContactPoint2D* out, int capacity);

}  // namespace engine

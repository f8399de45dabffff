#pragma once
// A short digest of how this build's physics moves things: a small fixed scene (a wheeled body
// driven over a box stack, with friction, restitution and a motor) is stepped and the bit patterns
// of where everything ends up are hashed. Two builds with one fingerprint simulate alike; a change
// to the physics code, its settings or the step changes it. Worked out once per process.
#include <string>

namespace engine {

// 16 lower-case hexadecimal digits.
const std::string& PhysicsFingerprint();

}  // namespace engine

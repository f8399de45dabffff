#pragma once
// Queries on the current scene's physics world and the layer collision matrix (shared by every
// scene, like the layer names).
#include <cstdint>
#include <limits>
#include <span>

#include "engine/common/math.h"
#include "engine/scene/layers.h"

namespace engine {

class Collider2D;
class RigidBody2D;
class Scene;
struct ContactFilter2D;
struct ContactPoint2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    RigidBody2D* rigidbody = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    float fraction = 0;  // of the cast length
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // Every layer except "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << Layers::IgnoreRaycast);
    static constexpr int kAllLayers = -1;
    // Casts of unlimited length stop this far away.
    static constexpr float kMaxRayLength = 100000.0f;

    // Whether ray casts report triggers (off by default: rays look for solid ground).
    static bool queriesHitTriggers;

    // Closest hit along the ray; a ray that starts inside a polygon does not hit that polygon.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                                int layerMask = kDefaultRaycastLayers);
    static RaycastHit2D Raycast(Scene& scene, Vec2 origin, Vec2 direction, float distance, int layerMask);

    // The same as the collider's and body's own reads, for code that prefers the static form.
    static bool IsTouchingLayers(const Collider2D* collider, int layerMask = kAllLayers);
    static int GetContacts(const RigidBody2D* body, const ContactFilter2D& filter, std::span<ContactPoint2D> out);
    static int GetContacts(const Collider2D* collider, const ContactFilter2D& filter, std::span<ContactPoint2D> out);

    static Vec2 gravity();
    static void SetGravity(Vec2 g);

    // Layer collision matrix: every pair collides unless ignored.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static int GetLayerCollisionMask(int layer);
    static void SetLayerCollisionMask(int layer, int mask);
    static void ResetLayerCollisionMatrix();
    static bool LayersCollide(int layerA, int layerB);
    // Grows at every change, so worlds know to filter their contacts again.
    static uint32_t matrixVersion();
};

}  // namespace engine

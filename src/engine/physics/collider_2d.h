#pragma once
// Base of the 2D colliders. A collider puts its shapes on the rigid body of its object or of the
// nearest ancestor that has one; without any, it gets a static body of its own at its object.
// Shapes are built when the collider is enabled and removed when it is disabled or destroyed
// (which ends its contacts: the exit hooks follow). Subclasses describe their shape in the
// object's local space through a ShapeBuilder.
#include <memory>
#include <span>
#include <vector>

#include "engine/common/math.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/contact_filter_2d.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/scene/component.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class RigidBody2D;

// Axis-aligned box in world space (z extent 0 for 2D shapes).
struct ColliderBounds {
    Vec3 center;
    Vec3 extents;
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
};

// Receives a collider's shapes in its object's local space (the collider's offset not yet
// applied) and turns them into Box2D fixtures on the attached body.
class ShapeBuilder {
public:
    struct Target;
    explicit ShapeBuilder(Target& target) : _t(target) {}
    void Circle(Vec2 center, float radius);
    // Any simple polygon; concave outlines are split into convex pieces of at most 8 vertices.
    void Polygon(std::span<const Vec2> outline);
    // A closed one-sided loop, solid outside; the winding is fixed to what holds bodies.
    void Loop(std::span<const Vec2> outline);
    // Two-sided segments between consecutive points.
    void Segments(std::span<const Vec2> points);
    // True when the shapes go on a static body (ground may then be built as chains).
    bool staticBody() const;
    bool trigger() const;

private:
    Target& _t;
};

class Collider2D : public Component {
public:
    Collider2D() = default;
    ~Collider2D() override;

    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    Vec2 offset() const { return _offset; }
    void SetOffset(Vec2 offset);
    const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return _material; }
    void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
    float friction() const;
    float bounciness() const;
    // Density used for the body's mass when it computes it from its colliders.
    float density() const { return _density; }
    void SetDensity(float density);

    RigidBody2D* attachedRigidbody() const;
    int layer() const;
    // World box around the shapes as they are now; zero-sized at the object when no shape exists.
    ColliderBounds bounds() const;
    int shapeCount() const { return static_cast<int>(_fixtures.size()); }

    bool IsTouching(const Collider2D* other) const;
    bool IsTouchingLayers(int layerMask = -1) const;
    int GetContacts(const ContactFilter2D& filter, std::span<ContactPoint2D> out) const;

    // Physics layer internals.
    uint64_t serial() const { return _serial; }
    const std::vector<b2Fixture*>& fixtures() const { return _fixtures; }
    bool OwnsFixture(const b2Fixture* f) const;
    void FixtureDestroyedWithBody(b2Fixture* fixture);
    // Rebuilds the shapes (after a shape property changed) when the collider is live.
    void Rebuild();
    // Once per step: follows layer and placement changes, drops shapes of a disabled collider.
    // `transformsMoved` false: no transform anywhere changed since the last step.
    void BeforeStep(uint32_t matrixVersion, bool transformsMoved = true);
    void Refilter();
    void Reattach();
    uint64_t RelativeVersion() const;
    uint64_t RelativeVersion(const RigidBody2D* attached) const;
    // Contact hooks (contact_hooks bits) that some component on this collider's object or its
    // body's object overrides; kept while ListenersVersion() stays the same. It may name a hook
    // nobody hears any more (a component or body went away), never miss one.
    uint8_t ListeningHooks();
    // Grows when a component is added anywhere or a collider goes onto another body.
    static uint64_t ListenersVersion();

protected:
    virtual void BuildShapes(ShapeBuilder& builder) const = 0;

private:
    void CreateShapes();
    void DestroyShapes();
    b2Body* TargetBody();

    bool _isTrigger = false;
    Vec2 _offset;
    std::shared_ptr<PhysicsMaterial2D> _material;
    float _density = 1;

    std::vector<b2Fixture*> _fixtures;
    Ref<RigidBody2D> _attached;
    b2Body* _ownBody = nullptr;  // static body of a collider that has no rigid body
    uint64_t _serial = 0;
    uint64_t _ownBodyVersion = ~0ull;
    uint64_t _relativeVersion = 0;  // placement changes between this object and its body's
    Vec3 _builtScale{1, 1, 1};
    int _filterLayer = -1;
    uint32_t _filterVersion = 0;
    PhysicsWorld* _world = nullptr;
    uint8_t _listeningHooks = 0;
    uint64_t _listeningVersion = ~0ull;
};

}  // namespace engine

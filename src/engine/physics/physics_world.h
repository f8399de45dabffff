#pragma once
// The Box2D world of one scene, as a scene system run in the physics-step phase of each fixed
// step: pending forces go in, bodies that game code moved are placed again, the world steps, the
// transforms are written back, then the contact hooks collected during the step are delivered.
// Box2D aborts on world changes made inside its own callbacks, so no game code runs inside them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/common/math.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"

class b2World;
class b2Body;
class b2Joint;

namespace engine {

class Collider2D;
class Joint2D;
class RigidBody2D;

// Something that owns a b2Joint and must hear when Box2D destroys it with one of its bodies.
class JointOwner2D {
public:
    virtual ~JointOwner2D() = default;
    virtual void JointDestroyedWithBody(b2Joint* joint) = 0;
};

class PhysicsWorld : public SceneSystem {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    // The scene's world, created on first use.
    static PhysicsWorld& Of(Scene& scene);

    void PhysicsStep() override;
    int order() const override { return system_order::kPhysics; }

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    // Bodies at rest fall asleep (on by default): they cost almost nothing until touched.
    bool allowSleeping() const;
    void SetAllowSleeping(bool allow);
    Scene& scene() const { return _scene; }
    int64_t stepCount() const { return _stepCount; }
    // Steps in which Box2D had nothing to do and was not asked: every body asleep and nothing
    // changed in the world since the last step Box2D made (the same step length too). Such a
    // step would only read clocks and walk lists: it moves, begins and ends nothing.
    int64_t idleSteps() const { return _idleSteps; }
    // Grows whenever what a query could find may have changed: a step Box2D made, or a change
    // the layer made to the world. Unchanged, a query asked again gets the same answer (a
    // collider whose object changed layer is refiltered, and counted, at the next step).
    uint64_t contentVersion() const { return _changes + static_cast<uint64_t>(_stepCount - _idleSteps); }
    bool stepping() const { return _stepping; }
    // A paused world stands still: its steps move nothing, deliver no contact and drop the forces
    // and torques asked of them, so nothing is saved up for when it runs again.
    bool paused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }

    // Physics layer internals.
    b2World& world();
    // Told of every change the layer makes to the Box2D world that wakes no body (shapes, bodies
    // and joints made, removed, enabled, refiltered or placed): the next step then goes to Box2D.
    void NoteChange() { ++_changes; }
    b2Body* anchorBody();  // static body at the origin that constraint joints hold on to
    uint64_t NextSerial() { return ++_serial; }
    void AddBody(RigidBody2D* body);
    void RemoveBody(RigidBody2D* body);
    // `body` has a force, torque or kinematic target for the coming step, or is held in place:
    // only such bodies are readied before a step and finished after it.
    void ListPending(RigidBody2D* body);
    void AddCollider(Collider2D* collider);
    void RemoveCollider(Collider2D* collider);
    void AddJoint(Joint2D* joint);
    void RemoveJoint(Joint2D* joint);
    // Colliders below `body`'s object pick their body again (a body was added or removed).
    void ReattachColliders(RigidBody2D* body);
    // Delivers queued contact hooks now unless a step or a delivery is under way (then that one
    // delivers them). Called after Box2D ended contacts synchronously (disable, destroy).
    void FlushEvents();
    int pairCount() const;
    // Contact hook deliveries that reached a component overriding the hook (each side of a pair
    // counts once per event). Pairs nobody listens to add nothing: no list, no collision data.
    uint64_t hookDeliveries() const;

private:
    struct Impl;
    void SyncBeforeStep();
    void WriteBackAfterStep(float dt);
    void FinishPending(float dt);
    void UnlistFinished();
    void QueueStays();
    void DeliverStays(int64_t step);
    bool Idle(float dt) const;

    Scene& _scene;
    std::unique_ptr<Impl> _impl;
    std::vector<RigidBody2D*> _bodies;  // parents before children, then registration order
    // The Box2D body and the depth of each of _bodies, at the same place.
    struct BodyPlace {
        b2Body* body;
        int depth;
    };
    std::vector<BodyPlace> _bodyOf;
    std::vector<RigidBody2D*> _pending;  // see ListPending; each listed once
    std::vector<Collider2D*> _colliders;
    std::vector<Joint2D*> _joints;
    uint64_t _serial = 0;
    int64_t _stepCount = 0;
    int64_t _idleSteps = 0;
    uint64_t _changes = 0;
    uint64_t _changesAtStep = ~0ull;  // _changes when Box2D last stepped
    float _lastStepDt = 0;
    int _awakeAfterStep = -1;  // bodies awake when the last step was written back
    uint32_t _matrixVersion = 0;
    uint64_t _reparentsSeen = ~0ull;
    uint64_t _changesAfterWriteBack = ~0ull;
    // What the colliders' pass before a step follows, as of its last run: with none of these
    // changed and no transform moved, no collider has anything to do.
    uint64_t _collidersLayers = ~0ull;
    uint64_t _collidersStructure = ~0ull;
    uint32_t _collidersMatrix = 0;
    bool _collidersSeen = false;
    bool _stepping = false;
    bool _dispatching = false;
    bool _paused = false;
};

}  // namespace engine

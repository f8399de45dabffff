#include "engine/physics/physics_world.h"

#include <algorithm>
#include <map>

#include <box2d/box2d.h>

#include "engine/common/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/contact_points.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigid_body_2d.h"

namespace engine {
namespace {

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

enum class EventKind { Enter, Stay, Exit };

using PairKey = std::pair<uint64_t, uint64_t>;

// One collider pair with touching Box2D child contacts (chain segments, convex pieces). Counts
// change inside the step; enter and exit are decided after it, so a box passing from one
// segment to the next (one child contact ends, the next begins) stays one touching pair.
struct Pair {
    Ref<Collider2D> a, b;  // a has the lower serial
    int count = 0;
    bool trigger = false;
    bool reported = false;  // its enter went out
    int64_t enteredStep = -1;
};

struct Event {
    EventKind kind;
    PairKey key;
    Ref<Collider2D> a, b;
    bool trigger;
};

PairKey KeyOf(const Collider2D* x, const Collider2D* y) {
    return x->serial() < y->serial() ? PairKey{x->serial(), y->serial()} : PairKey{y->serial(), x->serial()};
}

// The physics components themselves never listen to contact hooks.
bool IsPhysicsComponent(const Component* c) {
    return dynamic_cast<const Collider2D*>(c) || dynamic_cast<const RigidBody2D*>(c) || dynamic_cast<const Joint2D*>(c);
}

// Components that may hear a hook of `own`: on the collider's object, then on its body's object
// when that is another one.
std::vector<Ref<Component>> ListenersOf(Collider2D* own) {
    std::vector<Ref<Component>> list;
    SceneObject* first = own->gameObject();
    RigidBody2D* rb = own->attachedRigidbody();
    SceneObject* second = rb ? rb->gameObject() : nullptr;
    for (SceneObject* o : {first, second == first ? nullptr : second}) {
        if (!o) continue;
        for (auto& c : o->components())
            if (!IsPhysicsComponent(c.get())) list.emplace_back(c.get());
    }
    return list;
}

template <class F>
void ForEachListener(const std::vector<Ref<Component>>& list, F&& f) {
    for (auto& ref : list)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) f(c);
}

Collision2D MakeCollision(Collider2D* own, Collider2D* other, bool withContacts) {
    Collision2D col;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.ownCollider = own;
    col.ownRigidbody = own->attachedRigidbody();
    Vec2 vo = col.rigidbody ? col.rigidbody->velocity() : Vec2{};
    Vec2 vs = col.ownRigidbody ? col.ownRigidbody->velocity() : Vec2{};
    col.relativeVelocity = vo - vs;
    if (!withContacts || own->fixtures().empty()) return col;
    b2Body* body = own->fixtures().front()->GetBody();
    for (b2ContactEdge* ce = body->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (!c->IsTouching()) continue;
        Collider2D* ca = ColliderOf(c->GetFixtureA());
        Collider2D* cb = ColliderOf(c->GetFixtureB());
        bool ownIsA = ca == own && cb == other;
        if (!ownIsA && !(cb == own && ca == other)) continue;
        ContactPoint2D pts[2];
        int n = ReadContactPoints(c, ownIsA, pts, 2);
        col.contacts.insert(col.contacts.end(), pts, pts + n);
    }
    return col;
}

void Deliver(const Event& e, Collider2D* own, Collider2D* other) {
    std::vector<Ref<Component>> listeners = ListenersOf(own);
    if (listeners.empty()) return;
    if (e.trigger) {
        ForEachListener(listeners, [&](Component* c) {
            if (e.kind == EventKind::Enter) c->OnTriggerEnter2D(other);
            else if (e.kind == EventKind::Stay) c->OnTriggerStay2D(other);
            else c->OnTriggerExit2D(other);
        });
        return;
    }
    Collision2D col = MakeCollision(own, other, e.kind != EventKind::Exit);
    ForEachListener(listeners, [&](Component* c) {
        if (e.kind == EventKind::Enter) c->OnCollisionEnter2D(col);
        else if (e.kind == EventKind::Stay) c->OnCollisionStay2D(col);
        else c->OnCollisionExit2D(col);
    });
}

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit Impl(PhysicsWorld& o) : owner(o), world(b2Vec2(0.0f, -9.81f)) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        world.SetDestructionListener(this);
        b2BodyDef def;
        anchor = world.CreateBody(&def);
    }

    // Box2D callbacks: record only, never touch the world or run game code here.
    void BeginContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        PairKey key = KeyOf(a, b);
        Pair& p = pairs[key];
        if (!p.a) {
            if (a->serial() > b->serial()) std::swap(a, b);
            p.a = a;
            p.b = b;
            p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        }
        ++p.count;
        dirty.push_back(key);
    }
    void EndContact(b2Contact* contact) override {
        Collider2D* a = ColliderOf(contact->GetFixtureA());
        Collider2D* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) return;
        PairKey key = KeyOf(a, b);
        auto it = pairs.find(key);
        if (it == pairs.end()) return;
        --it->second.count;
        dirty.push_back(key);
    }

    // Turns the count changes since the last call into enter and exit events, in the order the
    // pairs first changed.
    void Reconcile(int64_t step) {
        for (const PairKey& key : dirty) {
            auto it = pairs.find(key);
            if (it == pairs.end()) continue;
            Pair& p = it->second;
            if (p.count > 0 && !p.reported) {
                p.reported = true;
                p.enteredStep = step;
                events.push_back({EventKind::Enter, key, p.a, p.b, p.trigger});
            } else if (p.count <= 0) {
                if (p.reported) events.push_back({EventKind::Exit, key, p.a, p.b, p.trigger});
                pairs.erase(it);
            }
        }
        dirty.clear();
    }
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return true;
        return Physics2D::LayersCollide(a->layer(), b->layer());
    }
    void SayGoodbye(b2Joint* joint) override {
        if (auto* o = reinterpret_cast<JointOwner2D*>(joint->GetUserData().pointer)) o->JointDestroyedWithBody(joint);
    }
    void SayGoodbye(b2Fixture* fixture) override {
        if (Collider2D* c = ColliderOf(fixture)) c->FixtureDestroyedWithBody(fixture);
    }

    PhysicsWorld& owner;
    b2World world;
    b2Body* anchor = nullptr;
    std::map<PairKey, Pair> pairs;  // ordered by serials: delivery order is repeatable
    std::vector<Event> events;
    std::vector<PairKey> dirty;
    bool hold = false;  // no delivery while bodies are being synchronised
};

PhysicsWorld::PhysicsWorld(Scene& scene) : _scene(scene), _impl(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<PhysicsWorld>()) return *w;
    return *scene.AddSystem(std::make_unique<PhysicsWorld>(scene));
}

b2World& PhysicsWorld::world() { return _impl->world; }
b2Body* PhysicsWorld::anchorBody() { return _impl->anchor; }

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = _impl->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 g) { _impl->world.SetGravity({g.x, g.y}); }

int PhysicsWorld::pairCount() const { return static_cast<int>(_impl->pairs.size()); }

void PhysicsWorld::AddBody(RigidBody2D* body) {
    auto at = std::upper_bound(_bodies.begin(), _bodies.end(), body->depth(),
                               [](int d, const RigidBody2D* b) { return d < b->depth(); });
    _bodies.insert(at, body);
}

void PhysicsWorld::RemoveBody(RigidBody2D* body) { std::erase(_bodies, body); }
void PhysicsWorld::AddCollider(Collider2D* c) { _colliders.push_back(c); }
void PhysicsWorld::RemoveCollider(Collider2D* c) { std::erase(_colliders, c); }
void PhysicsWorld::AddJoint(Joint2D* j) { _joints.push_back(j); }
void PhysicsWorld::RemoveJoint(Joint2D* j) { std::erase(_joints, j); }

void PhysicsWorld::ReattachColliders(RigidBody2D* body) {
    std::vector<Ref<Collider2D>> list;
    for (Collider2D* c : _colliders)
        if (c->gameObject()->IsDescendantOf(body->gameObject())) list.emplace_back(c);
    for (auto& ref : list)
        if (Collider2D* c = ref.get(); c && c->isActiveAndEnabled() && !c->gameObject()->destroyRequested()) c->Reattach();
}

void PhysicsWorld::SyncBeforeStep() {
    _impl->hold = true;
    uint32_t mv = Physics2D::matrixVersion();
    for (size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->BeforeStep(mv);
    for (RigidBody2D* b : _bodies) b->SyncFromTransformIfMoved();
    float dt = _scene.time.fixedDeltaTime;
    for (RigidBody2D* b : _bodies) b->PrepareStep(dt);
    for (size_t i = 0; i < _joints.size(); ++i)
        if (!_joints[i]->isCreated()) _joints[i]->TryCreate();
    _impl->hold = false;
}

void PhysicsWorld::WriteBackAfterStep(float dt) {
    for (RigidBody2D* b : _bodies) b->FinishStep(dt);
    bool reparented = false;
    for (RigidBody2D* b : _bodies) reparented |= b->RefreshDepth();
    if (reparented)
        std::stable_sort(_bodies.begin(), _bodies.end(),
                         [](const RigidBody2D* x, const RigidBody2D* y) { return x->depth() < y->depth(); });
    // Parents come first, so a child's world placement is written under its final parent.
    for (RigidBody2D* b : _bodies) b->WriteTransform();
    for (RigidBody2D* b : _bodies) b->RecordTransformVersion();
}

void PhysicsWorld::QueueStays() {
    _impl->Reconcile(_stepCount);
    for (auto& [key, p] : _impl->pairs)
        if (p.reported && p.count > 0 && p.enteredStep != _stepCount)
            _impl->events.push_back({EventKind::Stay, key, p.a, p.b, p.trigger});
}

void PhysicsWorld::PhysicsStep() {
    float dt = _scene.time.fixedDeltaTime;
    if (dt <= 0) return;
    SyncBeforeStep();
    ++_stepCount;
    _stepping = true;
    _impl->world.Step(dt, kVelocityIterations, kPositionIterations);
    _stepping = false;
    WriteBackAfterStep(dt);
    QueueStays();
    FlushEvents();
}

void PhysicsWorld::FlushEvents() {
    if (_stepping || _dispatching || _impl->hold) return;
    if (_scene.quitting()) {
        // Objects going down at quit or scene teardown hear no more contact hooks.
        _impl->Reconcile(_stepCount);
        _impl->events.clear();
        return;
    }
    _dispatching = true;
    // Hooks may end more contacts (disabling, destroying): those join the queue and go out in
    // the same pass.
    size_t i = 0;
    for (;;) {
        if (i == _impl->events.size()) {
            if (_impl->dirty.empty()) break;
            _impl->Reconcile(_stepCount);
            continue;
        }
        Event e = _impl->events[i++];
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;
        if (e.kind == EventKind::Stay) {
            auto it = _impl->pairs.find(e.key);
            if (it == _impl->pairs.end() || it->second.count <= 0) continue;
        }
        Deliver(e, a, b);
        if ((a = e.a.get()) && (b = e.b.get())) Deliver(e, b, a);
    }
    _impl->events.clear();
    _dispatching = false;
}

}  // namespace engine

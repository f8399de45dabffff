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

// `Stays` marks where the stays of one step go out: the touching pairs are walked then, in
// key order, so no event is made for a pair nobody listens to.
enum class EventKind { Enter, Stay, Exit, Stays };

using PairKey = std::pair<uint64_t, uint64_t>;

// One collider pair with touching Box2D child contacts (chain segments, convex pieces). Counts
// change inside the step; enter and exit are decided after it, so a box passing from one
// segment to the next (one child contact ends, the next begins) stays one touching pair.
struct Pair {
    Ref<Collider2D> a, b;  // a has the lower serial
    int count = 0;
    bool trigger = false;
    bool reported = false;  // its enter went out
    uint8_t hooks = 0;  // both sides' ListeningHooks as of `hooksVersion`
    uint64_t hooksVersion = ~0ull;
    int64_t enteredStep = -1;
};

struct Event {
    EventKind kind;
    PairKey key;  // for Stays: the step, then 0
    Ref<Collider2D> a, b;
    bool trigger;
};

// Keeps the nodes of a container that allocates one element at a time for reuse: contacts that
// begin and end all the time (a ball bouncing) then cost no allocation once the pool holds as
// many pairs as ever touched at once. Shared by copies of the allocator; outlives the container.
class NodePool {
public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;
    ~NodePool() {
        for (void* p : _free) ::operator delete(p);
    }
    void* Take(size_t size) {
        if (size == _size && !_free.empty()) {
            void* p = _free.back();
            _free.pop_back();
            return p;
        }
        return ::operator new(size);
    }
    void Give(void* p, size_t size) {
        if (_size == 0) _size = size;
        if (size != _size) {
            ::operator delete(p);
            return;
        }
        _free.push_back(p);
    }

private:
    size_t _size = 0;
    std::vector<void*> _free;
};

template <class T> struct PooledAllocator {
    using value_type = T;
    NodePool* pool;
    explicit PooledAllocator(NodePool* p) : pool(p) {}
    template <class U> PooledAllocator(const PooledAllocator<U>& o) : pool(o.pool) {}
    T* allocate(size_t n) { return static_cast<T*>(n == 1 ? pool->Take(sizeof(T)) : ::operator new(n * sizeof(T))); }
    void deallocate(T* p, size_t n) {
        if (n == 1) pool->Give(p, sizeof(T));
        else ::operator delete(p);
    }
    template <class U> bool operator==(const PooledAllocator<U>& o) const { return pool == o.pool; }
};

PairKey KeyOf(const Collider2D* x, const Collider2D* y) {
    return x->serial() < y->serial() ? PairKey{x->serial(), y->serial()} : PairKey{y->serial(), x->serial()};
}

uint8_t HookBit(EventKind kind, bool trigger) {
    using namespace contact_hooks;
    switch (kind) {
        case EventKind::Enter: return trigger ? kTriggerEnter : kCollisionEnter;
        case EventKind::Exit: return trigger ? kTriggerExit : kCollisionExit;
        default: return trigger ? kTriggerStay : kCollisionStay;
    }
}

// Components that may hear a hook of `own` (those whose type overrides it): on the collider's
// object, then on its body's object when that is another one. Held by Ref: hooks may destroy.
void ListenersOf(Collider2D* own, uint8_t hook, bool atRest, std::vector<Ref<Component>>& list) {
    const uint8_t atRestBit = atRest ? contact_hooks::kStaysAtRest : 0;
    list.clear();
    SceneObject* first = own->gameObject();
    RigidBody2D* rb = own->attachedRigidbody();
    SceneObject* second = rb ? rb->gameObject() : nullptr;
    for (SceneObject* o : {first, second == first ? nullptr : second}) {
        if (!o) continue;
        for (auto& c : o->components())
            if ((c->contactHooks() & hook) && (c->contactHooks() & atRestBit) == atRestBit) list.emplace_back(c.get());
    }
}

template <class F> void ForEachListener(const std::vector<Ref<Component>>& list, F&& f) {
    for (auto& ref : list)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) f(c);
}

void FillCollision(Collision2D& col, Collider2D* own, Collider2D* other, bool withContacts) {
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.ownCollider = own;
    col.ownRigidbody = own->attachedRigidbody();
    Vec2 vo = col.rigidbody ? col.rigidbody->velocity() : Vec2{};
    Vec2 vs = col.ownRigidbody ? col.ownRigidbody->velocity() : Vec2{};
    col.relativeVelocity = vo - vs;
    col.contacts.clear();
    if (!withContacts || own->fixtures().empty()) return;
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
}

// Whether the collider's body is awake (a collider without a body of its own is static).
bool Awake(Collider2D* c) {
    const RigidBody2D* rb = c->attachedRigidbody();
    return rb && rb->IsAwake();
}

// What one delivery reuses from the last, so a steady stream of hooks allocates nothing.
struct DeliveryScratch {
    std::vector<Ref<Component>> listeners;
    Collision2D collision;
    uint64_t deliveries = 0;
};

// `atRest`: a stay of a pair with no awake body, heard only by components with kStaysAtRest.
void Deliver(EventKind kind, bool trigger, Collider2D* own, Collider2D* other, DeliveryScratch& scratch,
             bool atRest = false) {
    uint8_t hook = HookBit(kind, trigger);
    const uint8_t heard = own->ListeningHooks();
    if (!(heard & hook) || (atRest && !(heard & contact_hooks::kStaysAtRest))) return;
    std::vector<Ref<Component>>& listeners = scratch.listeners;
    ListenersOf(own, hook, atRest, listeners);
    if (listeners.empty()) return;
    ++scratch.deliveries;
    if (trigger) {
        ForEachListener(listeners, [&](Component* c) {
            if (kind == EventKind::Enter) c->OnTriggerEnter2D(other);
            else if (kind == EventKind::Stay) c->OnTriggerStay2D(other);
            else c->OnTriggerExit2D(other);
        });
        return;
    }
    Collision2D& col = scratch.collision;
    FillCollision(col, own, other, kind != EventKind::Exit);
    ForEachListener(listeners, [&](Component* c) {
        if (kind == EventKind::Enter) c->OnCollisionEnter2D(col);
        else if (kind == EventKind::Stay) c->OnCollisionStay2D(col);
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
                if (heardVersion == Collider2D::ListenersVersion() && HearsStays(p, heardVersion))
                    heard.insert(std::lower_bound(heard.begin(), heard.end(), key), key);
            } else if (p.count <= 0) {
                if (p.reported) events.push_back({EventKind::Exit, key, p.a, p.b, p.trigger});
                pairs.erase(it);
                if (auto h = std::lower_bound(heard.begin(), heard.end(), key); h != heard.end() && *h == key)
                    heard.erase(h);
            }
        }
        dirty.clear();
    }
    // Whether some component on either side overrides the pair's stay hook (cached on the pair).
    static bool HearsStays(Pair& p, uint64_t version) {
        if (p.hooksVersion != version) {
            Collider2D* a = p.a.get();
            Collider2D* b = p.b.get();
            if (!a || !b) return false;
            p.hooks = a->ListeningHooks() | b->ListeningHooks();
            p.hooksVersion = version;
        }
        return p.hooks & HookBit(EventKind::Stay, p.trigger);
    }
    // The reported pairs somebody hears stay in, by key; rebuilt when who listens changes.
    void RefreshHeard() {
        uint64_t version = Collider2D::ListenersVersion();
        if (heardVersion == version) return;
        heardVersion = version;
        heard.clear();
        for (auto& [key, p] : pairs)
            if (p.reported && HearsStays(p, version)) heard.push_back(key);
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
    NodePool pairNodes;  // before `pairs`, which gives its nodes back to it
    std::map<PairKey, Pair, std::less<PairKey>, PooledAllocator<std::pair<const PairKey, Pair>>> pairs{
        PooledAllocator<std::pair<const PairKey, Pair>>(&pairNodes)};  // ordered by serials: repeatable
    std::vector<Event> events;
    std::vector<PairKey> dirty;
    std::vector<PairKey> heard;
    uint64_t heardVersion = ~0ull;
    DeliveryScratch scratch;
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

void PhysicsWorld::SetGravity(Vec2 g) {
    _impl->world.SetGravity({g.x, g.y});
    NoteChange();
}

bool PhysicsWorld::allowSleeping() const { return _impl->world.GetAllowSleeping(); }
void PhysicsWorld::SetAllowSleeping(bool allow) {
    _impl->world.SetAllowSleeping(allow);
    NoteChange();
}

int PhysicsWorld::pairCount() const { return static_cast<int>(_impl->pairs.size()); }
uint64_t PhysicsWorld::hookDeliveries() const { return _impl->scratch.deliveries; }

void PhysicsWorld::AddBody(RigidBody2D* body) {
    auto at = std::upper_bound(_bodies.begin(), _bodies.end(), body->depth(),
                               [](int d, const RigidBody2D* b) { return d < b->depth(); });
    _bodyOf.insert(_bodyOf.begin() + (at - _bodies.begin()), {body->body(), body->depth()});
    _bodies.insert(at, body);
    // Every listed body is one of these: listing one in a steady frame allocates nothing.
    _pending.reserve(_bodies.size());
}

void PhysicsWorld::RemoveBody(RigidBody2D* body) {
    if (auto at = std::find(_bodies.begin(), _bodies.end(), body); at != _bodies.end()) {
        _bodyOf.erase(_bodyOf.begin() + (at - _bodies.begin()));
        _bodies.erase(at);
    }
    if (body->_listed) {
        std::erase(_pending, body);
        body->_listed = false;
    }
}

void PhysicsWorld::ListPending(RigidBody2D* body) {
    if (body->_listed) return;
    body->_listed = true;
    _pending.push_back(body);
}
void PhysicsWorld::AddCollider(Collider2D* c) { _colliders.push_back(c); }
void PhysicsWorld::RemoveCollider(Collider2D* c) { std::erase(_colliders, c); }
void PhysicsWorld::AddJoint(Joint2D* j) { _joints.push_back(j); }
void PhysicsWorld::RemoveJoint(Joint2D* j) { std::erase(_joints, j); }

void PhysicsWorld::ReattachColliders(RigidBody2D* body) {
    std::vector<Ref<Collider2D>> list;
    for (Collider2D* c : _colliders)
        if (c->gameObject()->IsDescendantOf(body->gameObject())) list.emplace_back(c);
    for (auto& ref : list)
        if (Collider2D* c = ref.get(); c && c->isActiveAndEnabled() && !c->gameObject()->destroyRequested())
            c->Reattach();
}

void PhysicsWorld::SyncBeforeStep() {
    _impl->hold = true;
    uint32_t mv = Physics2D::matrixVersion();
    // No transform changed since the last write-back: no body or collider was moved by game code.
    bool moved = Transform::changeCount() != _changesAfterWriteBack;
    // A collider follows its object's layer, the collision matrix, its own enabling (any of them
    // changed, or a collider made) and placement (some transform moved): with none of these,
    // the pass is left out.
    const uint64_t layers = LayerField::changes(), structure = SceneObject::structureVersion();
    if (moved || !_collidersSeen || layers != _collidersLayers || structure != _collidersStructure ||
        mv != _collidersMatrix) {
        for (size_t i = 0; i < _colliders.size(); ++i) _colliders[i]->BeforeStep(mv, moved);
        _collidersSeen = true;
        _collidersLayers = layers;
        _collidersStructure = structure;
        _collidersMatrix = mv;
    }
    // Placing a body again and readying its forces touch that body alone.
    float dt = _scene.time.fixedDeltaTime;
    if (moved)
        for (RigidBody2D* b : _bodies) b->SyncFromTransformIfMoved();
    for (size_t i = 0; i < _pending.size(); ++i) _pending[i]->PrepareStep(dt);
    for (size_t i = 0; i < _joints.size(); ++i)
        if (!_joints[i]->isCreated()) _joints[i]->TryCreate();
    _impl->hold = false;
}

void PhysicsWorld::WriteBackAfterStep(float dt) {
    // Parents come first, so a child's world placement is written under its final parent, and
    // the version a body records after its own write is final: only ancestors change it. Until
    // the first write of this pass, no body's ancestors have moved since they were synchronised.
    _awakeAfterStep = 0;
    uint64_t start = Transform::changeCount();
    if (SceneObject::reparentCount() == _reparentsSeen) {
        // One pass, each body once: taken out if it left the world or went non-finite (its
        // transform then keeps its last sound placement), held targets applied, then written.
        // Listed bodies are checked and finished first: each touches only its own body.
        FinishPending(dt);
        for (size_t i = 0; i < _bodies.size(); ++i) {
            // Asleep, at the root or with nothing written yet that could be above it: nothing to
            // check or write (read from its Box2D body, without touching the component).
            if (!_bodyOf[i].body->IsAwake() && (_bodyOf[i].depth == 0 || Transform::changeCount() == start)) continue;
            RigidBody2D* b = _bodies[i];
            if (!b->_listed) b->CheckFinite();
            if (b->IsAwake()) ++_awakeAfterStep;
            b->WriteTransform(Transform::changeCount() != start);
        }
        UnlistFinished();
        _changesAfterWriteBack = Transform::changeCount();
        return;
    }
    // A body that left the world or went non-finite is taken out before anything is written.
    FinishPending(dt);
    for (RigidBody2D* b : _bodies) {
        if (!b->_listed) b->CheckFinite();
        if (b->IsAwake()) ++_awakeAfterStep;
    }
    UnlistFinished();
    // Depths change only when an object moves to another parent.
    {
        _reparentsSeen = SceneObject::reparentCount();
        bool reparented = false;
        for (RigidBody2D* b : _bodies) reparented |= b->RefreshDepth();
        if (reparented) {
            std::stable_sort(_bodies.begin(), _bodies.end(),
                             [](const RigidBody2D* x, const RigidBody2D* y) { return x->depth() < y->depth(); });
            for (size_t i = 0; i < _bodies.size(); ++i) _bodyOf[i] = {_bodies[i]->body(), _bodies[i]->depth()};
        }
    }
    start = Transform::changeCount();
    for (RigidBody2D* b : _bodies) b->WriteTransform(Transform::changeCount() != start);
    _changesAfterWriteBack = Transform::changeCount();
}

void PhysicsWorld::FinishPending(float dt) {
    for (size_t i = 0; i < _pending.size(); ++i) {
        _pending[i]->CheckFinite();
        _pending[i]->FinishStep(dt);
    }
}

void PhysicsWorld::UnlistFinished() {
    std::erase_if(_pending, [](RigidBody2D* b) {
        if (b->HasPending()) return false;
        b->_listed = false;
        return true;
    });
}

void PhysicsWorld::QueueStays() {
    _impl->Reconcile(_stepCount);
    _impl->events.push_back({EventKind::Stays, {static_cast<uint64_t>(_stepCount), 0}, {}, {}, false});
}

void PhysicsWorld::PhysicsStep() {
    float dt = _scene.time.fixedDeltaTime;
    if (dt <= 0) return;
    if (_paused) {
        for (RigidBody2D* b : _bodies) {
            b->SetTotalForce({});
            b->SetTotalTorque(0);
        }
        return;
    }
    SyncBeforeStep();
    ++_stepCount;
    if (Idle(dt)) {
        ++_idleSteps;
        if (SceneObject::reparentCount() == _reparentsSeen) {
            // Box2D was not asked, so no body moved: only the listed ones (held in place) have
            // anything to finish, and nothing is written back.
            if (!_pending.empty()) {
                FinishPending(dt);
                UnlistFinished();
            }
            _changesAfterWriteBack = Transform::changeCount();
            QueueStays();
            FlushEvents();
            return;
        }
    } else {
        _changesAtStep = _changes;
        _lastStepDt = dt;
        _stepping = true;
        _impl->world.Step(dt, kVelocityIterations, kPositionIterations);
        _stepping = false;
    }
    WriteBackAfterStep(dt);
    QueueStays();
    FlushEvents();
}

bool PhysicsWorld::Idle(float dt) const {
    // The step length feeds Box2D's warm starting: a new one goes to Box2D.
    if (_changes != _changesAtStep || dt != _lastStepDt || _impl->world.IsLocked()) return false;
    // Bodies awake after the last step are most likely awake still (only Sleep() says otherwise):
    // the world is walked only when the last step ended at rest, for bodies woken since.
    if (_awakeAfterStep > 0) return false;
    // Every body that can move is one of ours (a collider's own body is static and never awake).
    for (const BodyPlace& place : _bodyOf)
        if (place.body->IsAwake()) return false;
    return true;
}

void PhysicsWorld::DeliverStays(int64_t step) {
    // Hooks cannot add or remove pairs here: Box2D begins contacts only inside a step, and pairs
    // whose contacts end are dropped at the next reconcile, after this walk. Only pairs somebody
    // hears are visited; when a hook changes who listens, the rest of the walk visits every pair.
    auto deliver = [&](Pair& p) {
        if (!p.reported || p.count <= 0 || p.enteredStep == step) return;
        Collider2D* a = p.a.get();
        Collider2D* b = p.b.get();
        if (!a || !b) return;
        // Neither side moves: only those that hear stays at rest are told (often nobody is).
        const bool atRest = !Awake(a) && !Awake(b);
        if (atRest && !(p.hooks & contact_hooks::kStaysAtRest)) return;
        Deliver(EventKind::Stay, p.trigger, a, b, _impl->scratch, atRest);
        if ((a = p.a.get()) && (b = p.b.get())) Deliver(EventKind::Stay, p.trigger, b, a, _impl->scratch, atRest);
    };
    _impl->RefreshHeard();
    const uint64_t version = _impl->heardVersion;
    for (size_t i = 0; i < _impl->heard.size(); ++i) {
        PairKey key = _impl->heard[i];
        auto it = _impl->pairs.find(key);
        if (it == _impl->pairs.end()) continue;
        deliver(it->second);
        if (Collider2D::ListenersVersion() != version) {
            for (auto rest = _impl->pairs.upper_bound(key); rest != _impl->pairs.end(); ++rest)
                if (Impl::HearsStays(rest->second, Collider2D::ListenersVersion())) deliver(rest->second);
            _impl->heardVersion = ~0ull;
            return;
        }
    }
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
        if (e.kind == EventKind::Stays) {
            DeliverStays(static_cast<int64_t>(e.key.first));
            continue;
        }
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        if (!a || !b) continue;
        Deliver(e.kind, e.trigger, a, b, _impl->scratch);
        if ((a = e.a.get()) && (b = e.b.get())) Deliver(e.kind, e.trigger, b, a, _impl->scratch);
    }
    _impl->events.clear();
    _dispatching = false;
}

}  // namespace engine

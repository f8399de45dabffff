/*
 * Turns collider outlines into Box2D fixtures and keeps them in step with the scene. CreateShapes
 * picks a body, fills a ShapeBuilder::Target and passes it to the subclass's BuildShapes, whose
 * calls map points into body space and append to _fixtures; DestroyShapes undoes all of it.
 * BeforeStep compares the layer, scale and versions recorded at build time to choose between
 * refiltering, moving the own body and rebuilding. Fixture user data points back to the collider,
 * which the contact queries rely on. OnCreate has to run first, because no shape is made without
 * _world.
 */
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/common/log.h"
#include "engine/physics/contact_points.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_limits.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_decomposition.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/field_check.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Points closer than this are one point: Box2D asserts on chain segments shorter than its
// linear slop (0.005 m) and welds polygon points closer than half of it.
constexpr float kWeld = 0.01f;
uint64_t gAttachments = 0;  // colliders put onto or taken off a body
constexpr float kMinRadius = 0.001f;
// Twice the smallest area of a convex piece: Box2D asserts on a polygon without area when it
// computes the centroid, and slivers thinner than this make unstable contacts anyway.
constexpr float kMinArea2 = 1e-5f;

// An empty list passes; the callers' own size checks and loops deal with it.
bool AllWithin(const std::vector<Vec2>& pts) {
    for (Vec2 p : pts)
        if (!physics_limits::PointWithin(p)) return false;
    return true;
}

// CreateShapes stores the collider's address in the fixture's user data; a fixture made without it
// yields null.
Collider2D* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

}  // namespace

SceneObject* Collision2D::gameObject() const { return collider ? collider->gameObject() : nullptr; }

// State of one CreateShapes run. The def is shared by all fixtures of the run, and out refers to
// the collider's _fixtures, so each shape added is recorded there at once.
struct ShapeBuilder::Target {
    Collider2D& collider;
    b2Body* body;
    bool isStatic;
    Mat4 toWorld;  // collider-local (offset applied) to world
    float radiusScale;
    b2FixtureDef def;
    std::vector<b2Fixture*>& out;

    // The offset is added before the matrix, so it turns and scales with the object: offset {1,
    // 0}, point {0.5, 0} and scale 2 land 3 units from the object's origin. GetLocalPoint then
    // removes the body's position and angle but no scale, as Box2D bodies have none; scale is
    // therefore baked into the vertices.
    Vec2 Map(Vec2 p) const {
        Vec3 w = toWorld.MultiplyPoint({p.x + collider.offset().x, p.y + collider.offset().y, 0});
        b2Vec2 l = body->GetLocalPoint({w.x, w.y});
        return {l.x, l.y};
    }
    std::vector<Vec2> MapAll(std::span<const Vec2> pts) const {
        std::vector<Vec2> out;
        out.reserve(pts.size());
        for (Vec2 p : pts) out.push_back(Map(p));
        return out;
    }
    // CreateFixture clones the shape, so callers may pass one from their stack. The pointer left
    // in def is replaced on the next call.
    void Add(const b2Shape& shape) {
        def.shape = &shape;
        out.push_back(body->CreateFixture(&def));
    }
    // The piece must be convex and have at most b2_maxPolygonVertices points, the size of the
    // buffer; Polygon ensures the count by its own test or by the limit it gives DecomposeConvex.
    void AddConvex(const std::vector<Vec2>& piece) {
        b2Vec2 pts[b2_maxPolygonVertices];
        int n = static_cast<int>(piece.size());
        for (int i = 0; i < n; ++i) pts[i] = {piece[static_cast<size_t>(i)].x, piece[static_cast<size_t>(i)].y};
        b2PolygonShape s;
        s.Set(pts, n);
        Add(s);
    }
};

bool ShapeBuilder::staticBody() const { return _t.isStatic; }
bool ShapeBuilder::trigger() const { return _t.def.isSensor; }

void ShapeBuilder::Circle(Vec2 center, float radius) {
    // Box2D circles cannot become ellipses, so the larger absolute scale wins: radius 0.5 under
    // scale {2, -3} becomes 1.5.
    float r = radius * _t.radiusScale;
    // Written as a negation so that a NaN radius, which fails every comparison, is rejected here
    // too.
    if (!(r >= kMinRadius)) {
        Log::Warning("circle collider too small, no shape made", _t.collider.gameObject());
        return;
    }
    Vec2 c = _t.Map(center);
    if (!(r <= physics_limits::kMaxSize) || !physics_limits::PointWithin(c)) {
        Log::Error("circle collider out of bounds after scale (radius " + std::to_string(r) + "), no shape made",
                   _t.collider.gameObject());
        return;
    }
    b2CircleShape s;
    s.m_p = {c.x, c.y};
    s.m_radius = r;
    _t.Add(s);
}

void ShapeBuilder::Polygon(std::span<const Vec2> outline) {
    std::vector<Vec2> mapped = _t.MapAll(outline);
    // Checked after mapping, because a valid local outline can leave the allowed range through
    // scale or placement.
    if (!AllWithin(mapped)) {
        Log::Error("polygon collider out of bounds after scale, no shape made", _t.collider.gameObject());
        return;
    }
    std::vector<Vec2> clean = CleanOutline(mapped, kWeld);
    // The area is signed, so the outline must come back from CleanOutline with the winding that
    // counts as positive to get past this test.
    if (clean.size() < 3 || SignedArea2(clean) < kMinArea2) {
        Log::Warning("degenerate polygon outline, no shape made", _t.collider.gameObject());
        return;
    }
    // Small convex outlines become one fixture. An L shape has only six points but is concave, so
    // it goes on to the decomposition and yields several.
    if (clean.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsStrictlyConvex(clean)) {
        _t.AddConvex(clean);
        return;
    }
    auto pieces = DecomposeConvex(clean, b2_maxPolygonVertices, kWeld);
    if (pieces.empty()) Log::Warning("polygon outline could not be split into convex pieces", _t.collider.gameObject());
    for (auto& piece : pieces) _t.AddConvex(piece);
}

void ShapeBuilder::Loop(std::span<const Vec2> outline) {
    std::vector<Vec2> mapped = _t.MapAll(outline);
    if (!AllWithin(mapped)) {
        Log::Error("ground outline out of bounds after scale, no shape made", _t.collider.gameObject());
        return;
    }
    std::vector<Vec2> clean = CleanOutline(mapped, kWeld);
    if (clean.size() < 3) {
        Log::Warning("degenerate ground outline, no shape made", _t.collider.gameObject());
        return;
    }
    // Counter-clockwise loops hold what falls on them; clockwise ones let it through.
    std::vector<b2Vec2> pts;
    pts.reserve(clean.size());
    for (Vec2 p : clean) pts.push_back({p.x, p.y});
    b2ChainShape s;
    // CreateLoop copies the points and closes the loop itself, so the first point is not repeated
    // at the end. It also links neighbouring edges, which keeps bodies from catching on the
    // joints.
    s.CreateLoop(pts.data(), static_cast<int>(pts.size()));
    _t.Add(s);
}

void ShapeBuilder::Segments(std::span<const Vec2> points) {
    std::vector<Vec2> pts = _t.MapAll(points);
    if (!AllWithin(pts)) {
        Log::Error("edge collider out of bounds after scale, no shape made", _t.collider.gameObject());
        return;
    }
    for (size_t i = 1; i < pts.size(); ++i) {
        // A short segment is skipped alone; its neighbours are still made. Fewer than two points
        // produce nothing, without a warning.
        if ((pts[i] - pts[i - 1]).Length() < kWeld) continue;
        b2EdgeShape s;
        s.SetTwoSided({pts[i - 1].x, pts[i - 1].y}, {pts[i].x, pts[i].y});
        _t.Add(s);
    }
}

Collider2D::~Collider2D() = default;

void Collider2D::Reflect(Reflector& r) {
    Component::Reflect(r);
    r("isTrigger", _isTrigger);
    r("offset", _offset);
    r("sharedMaterial", _material);
    r("density", _density);
}

void Collider2D::CheckFields(FieldCheck& check) const {
    check.Point("offset", _offset, physics_limits::kMaxCoordinate);
    check.Range("density", _density, 0, physics_limits::kMaxDensity);
}

void Collider2D::OnCreate() {
    SetContactHooks(0);  // the physics components never listen to contact hooks
    // World and serial are set before AddCollider, so the world receives a collider that already
    // has its number.
    _world = &PhysicsWorld::Of(*scene());
    _serial = _world->NextSerial();
    _world->AddCollider(this);
}

void Collider2D::OnEnable() {
    if (_ownBody) {
        // Shown again with its static body: place it where the object is now.
        if (!_ownBody->IsEnabled()) _ownBody->SetEnabled(true);
        _world->NoteChange();
        // An impossible version makes BeforeStep treat the object as moved and apply its present
        // placement. Passing the stored filter version leaves a changed layer matrix to the next
        // regular step, while a changed layer is still noticed here.
        _ownBodyVersion = ~0ull;
        BeforeStep(_filterVersion);
        return;
    }
    RigidBody2D* rb = _attached.get();
    // Shapes kept on a hidden body are reused if that body is still the nearest one; otherwise
    // they are built anew.
    if (rb && rb->body() && !_fixtures.empty() && rb == gameObject()->GetComponentInParent<RigidBody2D>()) return;
    CreateShapes();
}

void Collider2D::OnDisable() {
    // Hidden together with its body: the disabled body keeps the shapes and has no contacts.
    RigidBody2D* rb = _attached.get();
    // If the component is still enabled, its object was hidden rather than the collider switched
    // off. Each collider of the body can make this call, so RigidBody2D::OnDisable must bear being
    // repeated.
    if (enabled() && rb && rb->body() && !rb->gameObject()->activeInHierarchy()) {
        rb->OnDisable();
        return;
    }
    if (enabled() && _ownBody && !gameObject()->activeInHierarchy()) {
        // Disabling a body ends its contacts in Box2D, hence the flush after it.
        _ownBody->SetEnabled(false);
        _world->NoteChange();
        _world->FlushEvents();
        return;
    }
    // Reached when the collider itself is switched off, or when its object is hidden while the
    // rigid body's object stays active.
    DestroyShapes();
}

void Collider2D::OnDestroy() {
    DestroyShapes();
    if (_world) _world->RemoveCollider(this);
}

// The rigid body takes precedence, and its body may be null; with neither attachment nor own body
// the result is null as well.
b2Body* Collider2D::TargetBody() {
    if (RigidBody2D* rb = _attached.get()) return rb->body();
    return _ownBody;
}

void Collider2D::CreateShapes() {
    Scene* s = scene();
    if (!s || !_world || destroyed()) return;
    // Each build starts from nothing, so a rebuild also ends the contacts the old shapes had.
    DestroyShapes();
    RigidBody2D* rb = gameObject()->GetComponentInParent<RigidBody2D>();
    // If the rigid body yields no body, the collider falls back to a static one of its own and
    // _attached stays empty.
    b2Body* body = rb ? rb->EnsureBody() : nullptr;
    if (body) {
        _attached = rb;
        ++gAttachments;
    } else {
        // A default b2BodyDef describes a static body, so the type is not set.
        b2BodyDef def;
        Vec3 p = transform().position();
        float angle = transform().rotation().ZAngle() * kDeg2Rad;
        if (!physics_limits::PointWithin(p.xy()) || !std::isfinite(angle)) {
            Log::Error("collider placed out of bounds, no shape made", gameObject());
            return;
        }
        def.position = {p.x, p.y};
        def.angle = angle;
        body = _ownBody = _world->world().CreateBody(&def);
        _ownBodyVersion = transform().hierarchyVersion();
    }
    Vec3 scale = transform().lossyScale();
    ShapeBuilder::Target t{*this,
                           body,
                           body->GetType() == b2_staticBody,
                           transform().localToWorld(),
                           std::max(std::fabs(scale.x), std::fabs(scale.y)),
                           b2FixtureDef{},
                           _fixtures};
    t.def.friction = friction();
    t.def.restitution = bounciness();
    // Triggers add no mass: a sensor on a car must not make it heavier.
    t.def.density = _isTrigger ? 0.0f : _density;
    t.def.isSensor = _isTrigger;
    t.def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    ShapeBuilder builder(t);
    BuildShapes(builder);
    _world->NoteChange();
    // Records what the shapes were built from; BeforeStep measures later changes against these
    // values.
    _builtScale = scale;
    _relativeVersion = RelativeVersion();
    _filterLayer = layer();
    _filterVersion = Physics2D::matrixVersion();
    // Done after BuildShapes, so that the mass covers the complete set of fixtures.
    if (rb && body) rb->RefreshMass();
}

void Collider2D::DestroyShapes() {
    // Fetched first, because _attached and _ownBody are cleared further down.
    b2Body* body = TargetBody();
    std::vector<b2Fixture*> fixtures;
    // Emptied before the loop, so code that runs inside DestroyFixture no longer finds these
    // fixtures on the collider. With a null body the pointers are simply dropped.
    fixtures.swap(_fixtures);
    // Box2D ends the contacts of each fixture inside DestroyFixture; the exits are queued.
    if (body)
        for (b2Fixture* f : fixtures) body->DestroyFixture(f);
    if (_world && (!fixtures.empty() || _ownBody)) _world->NoteChange();
    if (_ownBody) {
        _world->world().DestroyBody(_ownBody);
        _ownBody = nullptr;
    }
    RigidBody2D* rb = _attached.get();
    if (rb) ++gAttachments;
    _attached.Reset();
    if (rb && !fixtures.empty()) rb->RefreshMass();
    // Flushed last, when the collider no longer refers to a body or fixtures.
    if (_world) _world->FlushEvents();
}

// Forgets the fixture without destroying it; a pointer left in the list would dangle once the body
// is gone.
void Collider2D::FixtureDestroyedWithBody(b2Fixture* fixture) { std::erase(_fixtures, fixture); }

bool Collider2D::OwnsFixture(const b2Fixture* f) const { return ColliderOf(f) == this; }

void Collider2D::Rebuild() {
    if (scene() && created() && isActiveAndEnabled()) CreateShapes();
}

void Collider2D::Reattach() {
    if (_fixtures.empty() && !_ownBody && !_attached) return;  // not built yet
    RigidBody2D* want = gameObject()->GetComponentInParent<RigidBody2D>();
    // The second test catches a vanished rigid body: both pointers are then null and equal, but
    // there is no own body yet, so a static one has to be made.
    if (want != _attached.get() || (want == nullptr) != (_ownBody != nullptr)) CreateShapes();
}

uint64_t Collider2D::RelativeVersion() const { return RelativeVersion(_attached.get()); }

uint64_t Collider2D::RelativeVersion(const RigidBody2D* rb) const {
    // Versions add up along the parent chain, so the difference counts the changes of the
    // transforms between this object and the body's.
    if (!rb || rb->gameObject() == gameObject()) return 0;
    // With the body at 7 and this object at 10 the result is 3. Moving the body raises both and
    // keeps it at 3; moving the child makes it 4, which triggers a rebuild.
    return transform().hierarchyVersion() - rb->transform().hierarchyVersion();
}

// A sum is enough because neither counter goes down: a change in either one gives a new value.
uint64_t Collider2D::ListenersVersion() { return SceneObject::componentAdditions() + gAttachments; }

uint8_t Collider2D::ListeningHooks() {
    uint64_t version = ListenersVersion();
    if (version == _listeningVersion) return _listeningHooks;
    _listeningVersion = version;
    uint8_t hooks = 0;
    SceneObject* own = gameObject();
    RigidBody2D* rb = _attached.get();
    SceneObject* body = rb ? rb->gameObject() : nullptr;
    // When the body sits on the collider's own object the second entry is null, so its components
    // are not scanned twice.
    for (SceneObject* o : {own, body == own ? nullptr : body})
        if (o)
            for (auto& c : o->components()) hooks |= c->contactHooks();
    _listeningHooks = hooks;
    return hooks;
}

void Collider2D::Refilter() {
    // Keeps the fixtures and has Box2D test their existing contacts and possible new pairs against
    // the filter again.
    for (b2Fixture* f : _fixtures) f->Refilter();
    if (_world) _world->NoteChange();
    _filterLayer = layer();
    _filterVersion = Physics2D::matrixVersion();
}

void Collider2D::BeforeStep(uint32_t matrixVersion, bool transformsMoved) {
    // Disabled while its object was hidden: no hook told it.
    if (!enabled() && (!_fixtures.empty() || _ownBody)) {
        DestroyShapes();
        return;
    }
    // An own body without fixtures goes on: its shape was rejected, and a new scale may make it
    // buildable.
    if (_fixtures.empty() && !_ownBody) return;
    if (layer() != _filterLayer || matrixVersion != _filterVersion) Refilter();
    // Comes after the filter check, because a layer or matrix change does not count as a moved
    // transform.
    if (!transformsMoved) return;
    // Moved relative to its body (an animated child): the shapes follow.
    if (const RigidBody2D* rb = _attached.get(); rb && RelativeVersion(rb) != _relativeVersion) {
        CreateShapes();
        return;
    }
    // A disabled own body is left alone; OnEnable resets the version, so it catches up when shown
    // again.
    if (_ownBody && _ownBody->IsEnabled()) {
        uint64_t v = transform().hierarchyVersion();
        if (v == _ownBodyVersion) return;
        _ownBodyVersion = v;
        Vec3 scale = transform().lossyScale();
        // Scale is part of the vertices, so SetTransform cannot follow it and the shapes are built
        // again.
        if (!(scale == _builtScale)) {
            CreateShapes();
            return;
        }
        Vec3 p = transform().position();
        float angle = transform().rotation().ZAngle() * kDeg2Rad;
        if (!physics_limits::PointWithin(p.xy()) || !std::isfinite(angle)) {
            Log::Error("collider moved out of bounds, its shapes are removed", gameObject());
            // This also removes the own body, so later steps return early and the collider stays
            // without shapes until something builds it again.
            DestroyShapes();
            return;
        }
        _ownBody->SetTransform({p.x, p.y}, angle);
        _world->NoteChange();
    }
}

void Collider2D::SetTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    // The flag decides the fixtures' density as well as the sensor state; a rebuild sets both and
    // refreshes the mass.
    Rebuild();
}

void Collider2D::SetOffset(Vec2 offset) {
    _offset = offset;
    Rebuild();
}

// Works in place, without a rebuild, so existing contacts survive. Fixtures hold copies of the
// values; a null material gives the defaults of friction() and bounciness().
void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
    _material = std::move(material);
    for (b2Fixture* f : _fixtures) {
        f->SetFriction(friction());
        f->SetRestitution(bounciness());
    }
    // Contacts mix the two surfaces when they are made: touching ones take the new values now.
    if (_fixtures.empty()) return;
    // All fixtures of a collider share one body, so the first one leads to every contact. The list
    // also holds contacts of other colliders on that body, hence the ownership test.
    for (b2ContactEdge* ce = _fixtures.front()->GetBody()->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (OwnsFixture(c->GetFixtureA()) || OwnsFixture(c->GetFixtureB())) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

float Collider2D::friction() const { return _material ? _material->friction : 0.4f; }
float Collider2D::bounciness() const { return _material ? _material->bounciness : 0.0f; }

void Collider2D::SetDensity(float density) {
    _density = density;
    Rebuild();
}

RigidBody2D* Collider2D::attachedRigidbody() const { return _attached.get(); }

int Collider2D::layer() const { return gameObject() ? static_cast<int>(gameObject()->layer) : 0; }

// Positions come from the body and only z from the transform, so a move not yet passed to the body
// does not show. A circle of radius 0.5 at {2, 1} spans {1.5, 0.5} to {2.5, 1.5}, giving centre
// {2, 1} and extents 0.5.
ColliderBounds Collider2D::bounds() const {
    if (_fixtures.empty()) return {transform().position(), {}};
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    auto grow = [&](b2Vec2 p, float r) {
        lo[0] = std::min(lo[0], p.x - r);
        lo[1] = std::min(lo[1], p.y - r);
        hi[0] = std::max(hi[0], p.x + r);
        hi[1] = std::max(hi[1], p.y + r);
    };
    for (b2Fixture* f : _fixtures) {
        const b2Transform& xf = f->GetBody()->GetTransform();
        const b2Shape* s = f->GetShape();
        // The vertices, not Box2D's boxes: those add the polygon skin.
        switch (s->GetType()) {
            case b2Shape::e_circle: {
                auto* c = static_cast<const b2CircleShape*>(s);
                grow(b2Mul(xf, c->m_p), c->m_radius);
                break;
            }
            case b2Shape::e_polygon: {
                auto* p = static_cast<const b2PolygonShape*>(s);
                for (int i = 0; i < p->m_count; ++i) grow(b2Mul(xf, p->m_vertices[i]), 0);
                break;
            }
            case b2Shape::e_edge: {
                auto* e = static_cast<const b2EdgeShape*>(s);
                grow(b2Mul(xf, e->m_vertex1), 0);
                grow(b2Mul(xf, e->m_vertex2), 0);
                break;
            }
            case b2Shape::e_chain: {
                auto* c = static_cast<const b2ChainShape*>(s);
                for (int i = 0; i < c->m_count; ++i) grow(b2Mul(xf, c->m_vertices[i]), 0);
                break;
            }
            default: break;
        }
    }
    float z = transform().position().z;
    return {{(lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, z}, {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, 0}};
}

bool Collider2D::IsTouching(const Collider2D* other) const {
    if (_fixtures.empty() || !other) return false;
    for (b2ContactEdge* ce = _fixtures.front()->GetBody()->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        // Box2D lists a contact as soon as the bounding boxes overlap, so listed pairs need not
        // touch.
        if (!c->IsTouching()) continue;
        Collider2D* a = ColliderOf(c->GetFixtureA());
        Collider2D* b = ColliderOf(c->GetFixtureB());
        if ((a == this && b == other) || (a == other && b == this)) return true;
    }
    return false;
}

bool Collider2D::IsTouchingLayers(int layerMask) const {
    if (_fixtures.empty()) return false;
    for (b2ContactEdge* ce = _fixtures.front()->GetBody()->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (!c->IsTouching()) continue;
        Collider2D* a = ColliderOf(c->GetFixtureA());
        Collider2D* b = ColliderOf(c->GetFixtureB());
        // Null when the contact belongs to another collider on the same body.
        Collider2D* other = a == this ? b : (b == this ? a : nullptr);
        // One bit per layer: for layer 3 and mask 8, 8 >> 3 leaves 1 and passes. The default mask
        // of -1 has all bits set.
        if (other && ((static_cast<unsigned>(layerMask) >> other->layer()) & 1u)) return true;
    }
    return false;
}

// Collects up to 64 points, then copies those whose ownCollider is this one, in order, until out
// is full. Returns the number written.
int Collider2D::GetContacts(const ContactFilter2D& filter, std::span<ContactPoint2D> out) const {
    RigidBody2D* rb = _attached.get();
    if (_fixtures.empty()) return 0;
    // Read through the body, then keep the points of this collider.
    std::vector<ContactPoint2D> all(64);
    int n = 0;
    if (rb) {
        n = rb->GetContacts(filter, all);
    } else {
        // A collider without a body reads its own static body's contacts.
        for (b2ContactEdge* ce = _fixtures.front()->GetBody()->GetContactList(); ce && n < 64; ce = ce->next) {
            b2Contact* c = ce->contact;
            if (!c->IsTouching()) continue;
            // An own static body carries this collider's fixtures alone, so if side A is not ours,
            // side B is.
            bool ownIsA = ColliderOf(c->GetFixtureA()) == this;
            Collider2D* other = ColliderOf(ownIsA ? c->GetFixtureB() : c->GetFixtureA());
            if (!other) continue;
            bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
            if ((sensor && !filter.useTriggers) || !filter.PassesLayer(other->layer())) continue;
            ContactPoint2D pts[2];
            int k = ReadContactPoints(c, ownIsA, pts, 2);
            // Box2D computes no manifold for sensors, so they skip the normal test. Other contacts
            // have one normal for all their points, so testing the first is enough.
            if (k == 0 || (!sensor && !filter.PassesNormal(pts[0].normal))) continue;
            for (int i = 0; i < k && n < 64; ++i) all[static_cast<size_t>(n++)] = pts[i];
        }
    }
    int count = 0;
    for (int i = 0; i < n && count < static_cast<int>(out.size()); ++i)
        if (all[static_cast<size_t>(i)].ownCollider == this)
            out[static_cast<size_t>(count++)] = all[static_cast<size_t>(i)];
    return count;
}

}  // namespace engine

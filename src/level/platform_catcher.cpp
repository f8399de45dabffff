/*
 * Gathers the bodies a platform carries by following contacts outward, from the platform's own
 * body to what lies on it and then to what lies on those. The physics step refreshes the flags in
 * `m_CaughtObjects`, and `MoveCaughtObjects` later walks the same list to pass a displacement on.
 * Nested catchers register with their outer one in `OnCreate`, so a move given to the outer one
 * reaches them as well.
 */
#include "level/platform_catcher.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PlatformCatcher, "PlatformCatcher", engine::priority::kDefault);

void PlatformCatcher::Reflect(engine::Reflector& r) {
    Component::Reflect(r);
    r("platformRigidbody", platformRigidbody);
    r("contactFilter", contactFilter);
}

void PlatformCatcher::OnCreate() {
    m_CaughtObjects.reserve(128);
    if (!platformRigidbody) platformRigidbody = GetComponent<engine::RigidBody2D>();
    if (!m_Collider) m_Collider = GetComponent<engine::Collider2D>();
    m_ParentCatcher = nullptr;
    // The loop does not stop at the first match, so the outermost catcher wins: with A above B
    // above C, both B and C register with A.
    for (engine::SceneObject* o = gameObject()->parent(); o; o = o->parent())
        if (auto* catcher = o->GetComponent<PlatformCatcher>()) m_ParentCatcher = catcher;
    if (PlatformCatcher* parent = m_ParentCatcher.get()) {
        // The delegate holds a reference instead of `this`, so it does nothing once this catcher
        // is gone.
        engine::Ref<PlatformCatcher> self(this);
        parent->m_MoveDelegate.push_back([self](engine::Vec2 move) {
            if (PlatformCatcher* c = self.get()) c->MoveCaughtObjects(move);
        });
    }
}

const CaughtObject* PlatformCatcher::Find(const engine::RigidBody2D* rb) const {
    // Testing `rb` keeps a null argument from matching an entry whose own body reference is empty.
    for (const CaughtObject& e : m_CaughtObjects)
        if (rb && e.rigidbody.get() == rb) return &e;
    return nullptr;
}

CaughtObject* PlatformCatcher::FindMutable(const engine::RigidBody2D* rb) {
    return const_cast<CaughtObject*>(Find(rb));
}

void PlatformCatcher::OnFixedUpdate() { UpdateContacts(); }

void PlatformCatcher::UpdateContacts() {
    for (CaughtObject& e : m_CaughtObjects) e.inContact = e.checkedThisFrame = false;
    CheckRigidbodyContacts(platformRigidbody.get());
    bool pending = true;
    // With crate B on crate A, the platform check finds A, the first pass finds B through A, and
    // the second pass handles B. Each entry is checked at most once a step, so the loop ends even
    // when bodies touch in a circle.
    while (pending) {
        // Entries appended during a pass wait for the next one.
        const size_t count = m_CaughtObjects.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_CaughtObjects[i].inContact) {
                if (m_CaughtObjects[i].checkedThisFrame) continue;
                // The entry is indexed anew after this call, because the call may append to the
                // vector and move its storage.
                CheckRigidbodyContacts(m_CaughtObjects[i].rigidbody.get());
                m_CaughtObjects[i].checkedThisFrame = true;
            } else if (Hovers(m_CaughtObjects[i])) {
                // Counts as checked at once, so the contacts of a body that only hovers are not
                // followed.
                m_CaughtObjects[i].inContact = m_CaughtObjects[i].checkedThisFrame = true;
            }
        }
        pending = false;
        for (const CaughtObject& e : m_CaughtObjects)
            if (e.inContact && !e.checkedThisFrame) pending = true;
    }
}

bool PlatformCatcher::Hovers(const CaughtObject& entry) const {
    const engine::Collider2D* own = m_Collider.get();
    const engine::Collider2D* other = entry.collider.get();
    if (!own || !other || !entry.rigidbody) return false;
    engine::ColliderBounds o = other->bounds(), p = own->bounds();
    // A platform top at 2.00 and a body bottom at 2.03 give 0.03, which still rests; 2.06 does
    // not.
    float gap = o.min().y - p.max().y;
    return o.max().x > p.min().x && o.min().x < p.max().x && gap > 0 && gap < kHoverTolerance;
}

void PlatformCatcher::CheckRigidbodyContacts(engine::RigidBody2D* rb) {
    if (!rb) return;
    int n = rb->GetContacts(contactFilter, m_ContactPoints);
    for (int i = 0; i < n; ++i) {
        const engine::ContactPoint2D& contact = m_ContactPoints[static_cast<size_t>(i)];
        engine::RigidBody2D* other = contact.rigidbody == rb ? contact.ownRigidbody : contact.rigidbody;
        // A known body counts with any contact; only a new one must pass the normal test, where a
        // normal 30 degrees off straight down gives 0.87 and passes, and 40 degrees gives 0.77 and
        // fails.
        if (CaughtObject* entry = FindMutable(other)) {
            entry->inContact = true;
        } else if (other && !other->isStatic() && other != platformRigidbody.get() &&
                   engine::Vec2::Dot(contact.normal, {0, -1}) > kOnTopDot) {
            CaughtObject caught;
            caught.rigidbody = other;
            caught.collider = other->gameObject()->GetComponent<engine::Collider2D>();
            caught.inContact = true;
            m_CaughtObjects.push_back(caught);
        }
    }
}

void PlatformCatcher::MoveCaughtObjects(engine::Vec2 move) {
    // Copy: a nested catcher may be destroyed, or register, while the moves run.
    auto delegates = m_MoveDelegate;
    for (auto& d : delegates) d(move);
    PlatformCatcher* parent = m_ParentCatcher.get();
    const size_t count = m_CaughtObjects.size();
    for (size_t i = 0; i < count; ++i) {
        CaughtObject& e = m_CaughtObjects[i];
        if (parent && parent->HasCaught(e.rigidbody.get())) continue;
        e.Move(move);
    }
}

}  // namespace game

/*
 * Filters trigger entries down to real landings, then plays a pooled effect at the surface. An
 * entry must be fast enough and must not belong to an object that splashed a moment ago; after
 * that `Next` supplies a clone, which is moved, cleared and played. `_recent` is a small ring of
 * the latest splashes, and `_clones` fills only as splashes overlap.
 */
#include "level/water_splash.h"

#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WaterSplash, "WaterSplash", engine::priority::kDefault);

void WaterSplash::Reflect(engine::Reflector& r) {
    Component::Reflect(r);
    r("fxSplash", fxSplash);
    r("minSpeed", minSpeed);
    r("quiet", quiet);
}

void WaterSplash::OnTriggerEnter2D(engine::Collider2D* other) {
    engine::RigidBody2D* body = other ? other->attachedRigidbody() : nullptr;
    // With `minSpeed` 1.5, a vertical velocity of -1.5 passes and -1.4 does not.
    if (!body || body->velocity().y > -minSpeed || !fxSplash || !fxSplash->root) return;
    const engine::Collider2D* water = GetComponent<engine::Collider2D>();
    if (!water) return;
    // The whole of what entered: the outermost object with a body (a vehicle, for its wheels).
    engine::SceneObject* whole = body->gameObject();
    // The climb goes on past the first match, so wheel and chassis both resolve to the same
    // outermost body and share one entry in `_recent`.
    for (engine::SceneObject* o = whole->parent(); o; o = o->parent())
        if (o->GetComponent<engine::RigidBody2D>()) whole = o;
    const double now = scene()->time.time;
    // Unused slots carry a time far in the past, so they cannot silence a splash.
    for (const Recent& r : _recent)
        if (r.body == whole->handle() && now - r.time < quiet) return;
    // Overwrites the oldest of the four records.
    _recent[_nextRecent] = {whole->handle(), now};
    _nextRecent = (_nextRecent + 1) % static_cast<int>(_recent.size());
    ++_splashes;
    const float x = other->bounds().center.x;
    const engine::ColliderBounds surface = water->bounds();
    // Just in front of the water, so the spray is not hidden behind its surface.
    engine::Vec3 at{x, surface.max().y, transform().position().z - 0.05f};
    Clone* clone = Next();
    if (!clone) return;
    clone->root->transform().SetPosition(at);
    for (auto& fx : clone->effects)
        if (engine::ParticleSystem* p = fx.get()) {
            // Clearing first removes particles left from an earlier splash when a busy clone is
            // taken over.
            p->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
            p->Play(false);
        }
}

bool WaterSplash::Clone::Done() const {
    for (const auto& fx : effects)
        if (const engine::ParticleSystem* p = fx.get(); p && !p->isStopped()) return false;
    return true;
}

// Prefers a finished clone, then fills an empty slot, and only then takes over a running one. With
// three slots, a fourth overlapping splash restarts slot 0, the next one slot 1.
WaterSplash::Clone* WaterSplash::Next() {
    for (Clone& c : _clones)
        if (c.root && c.Done()) return &c;
    for (Clone& c : _clones) {
        if (c.root) continue;
        engine::SceneObject* made = scene()->Instantiate(*fxSplash->root, gameObject()->parent());
        if (!made) return nullptr;
        c.root = made;
        c.effects.clear();
        for (engine::ParticleSystem* p : made->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            p->destroyWhenDone = false;  // kept for the next splash
            p->playOnAwake = false;
            // A new copy is kept silent here, because the caller places it before playing it.
            p->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
            c.effects.push_back(p);
        }
        return &c;
    }
    // Every clone still splashing: the oldest starts again.
    Clone& c = _clones[_oldest];
    _oldest = (_oldest + 1) % kClones;
    return c.root ? &c : nullptr;
}

}  // namespace game

/*
 * Drives the friction trail from collision callbacks. A stay starts the particles when the wheel
 * touches a trail layer and moves them to the contact, and an exit stops them.
 */
#include "vehicles/wheel_vfx.h"

#include "engine/physics/collision_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WheelVfx, "WheelVfx", engine::priority::kDefault);

void WheelVfx::Reflect(engine::Reflector& r) {
    Component::Reflect(r);
    r("backWheel", backWheel);
    r("fxFrictionTrail", fxFrictionTrail);
    r("trailLayers", trailLayers);
}

void WheelVfx::OnStart() {
    // The trail starts silent, whatever the particle system was authored to do.
    if (engine::ParticleSystem* fx = fxFrictionTrail.get()) fx->Stop(true);
}

void WheelVfx::OnCollisionStay2D(const engine::Collision2D& collision) {
    engine::CircleCollider2D* wheel = backWheel.get();
    engine::ParticleSystem* fx = fxFrictionTrail.get();
    // Any contact can raise the callback, so the wheel itself is asked what it touches.
    if (!wheel || !fx || !wheel->IsTouchingLayers(trailLayers)) return;
    if (!fx->isEmitting()) fx->Play(true);
    if (collision.contactCount() > 0) {
        const engine::Vec2 p = collision.GetContact(0).point;
        fx->gameObject()->transform().SetPosition({p.x, p.y, 0});
    }
}

void WheelVfx::OnCollisionExit2D(const engine::Collision2D&) {
    engine::CircleCollider2D* wheel = backWheel.get();
    engine::ParticleSystem* fx = fxFrictionTrail.get();
    // Leaving one collider does not end the trail while the wheel still touches another on the
    // trail layers.
    if (wheel && fx && !wheel->IsTouchingLayers(trailLayers)) fx->Stop(true);
}

}  // namespace game

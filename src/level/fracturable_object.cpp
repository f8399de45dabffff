/*
 * Breaks an object into its pieces when a heavy enough tagged body enters its trigger.
 * OnTriggerEnter2D filters by tag and mass, then DestroyObject spawns the effect, disables the
 * trigger, plays the feedback and throws the piece bodies. The object itself is not destroyed, as
 * the pieces belong to it.
 */
#include "level/fracturable_object.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "util/feedback.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FracturableObject, "FracturableObject", engine::priority::kDefault);

void FracturableObject::Reflect(engine::Reflector& r) {
    AActivable::Reflect(r);
    r("fxBreak", fxBreak);
}

void FracturableObject::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    engine::SceneObject* o = other->gameObject();
    if (!o->CompareTag("Car") && !o->CompareTag("PropsRb")) return;
    engine::RigidBody2D* body = o->GetComponent<engine::RigidBody2D>();
    // The comparison is strict, so a mass of exactly 5 does not break it. The body must sit on the
    // same object as the entering collider.
    if (body && body->mass() > kBreakingMass) DestroyObject();
}

void FracturableObject::DestroyObject() {
    auto* trigger = GetComponent<engine::Collider2D>();
    if (fxBreak && fxBreak->root) {
        engine::Vec3 at = transform().position();
        float width = 1;
        if (trigger) {
            // Read while the trigger is still enabled; it is switched off only after the effect
            // has been placed and sized.
            const engine::ColliderBounds b = trigger->bounds();
            at = {b.center.x, b.center.y, at.z - 0.05f};
            width = 2 * b.extents.x;
        }
        if (engine::SceneObject* fx = scene()->Instantiate(*fxBreak->root, gameObject()->parent(), at, engine::Quat{}))
            for (engine::ParticleSystem* p : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
                p->boxSize.x = width;
    }
    // With the trigger off, further bodies entering do not burst the object again.
    if (trigger) trigger->SetEnabled(false);
    if (auto* sound = Sound()) sound->PlayEffect("burst");
    if (auto* vibration = Vibration()) vibration->HeavyImpact();
    engine::Random& random = scene()->random;
    for (auto* piece : gameObject()->GetComponentsInChildren<engine::RigidBody2D>()) {
        piece->SetConstraints(engine::Constraints2D::None);
        // Whole numbers -5..4 sideways, 5..7.5 upwards; every piece draws its own.
        float x = static_cast<float>(random.Range(-5, 5));
        float y = random.Range(5.0f, 7.5f);
        // An impulse changes velocity by its size over the mass: an upward 6 gives a piece of mass
        // 2 a speed of 3, so lighter pieces fly faster.
        piece->AddForce({x, y}, engine::ForceMode2D::Impulse);
    }
}

}  // namespace game

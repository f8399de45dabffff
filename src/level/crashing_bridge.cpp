/*
 * Plays a one-way sequence from a car's first touch to the collapse of the bridge. The collision
 * handler calls Shake, which runs a tween sequence on the model and enters Fall when it completes,
 * or at once if there is nothing to shake. Fall plays the sound, spawns the debris effect and
 * releases the body.
 */
#include "level/crashing_bridge.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "util/feedback.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CrashingBridge, "CrashingBridge", engine::priority::kDefault);

void CrashingBridge::Reflect(engine::Reflector& r) {
    AActivable::Reflect(r);
    r("model", model);
    r("rb", rb);
    r("fallSpeed", fallSpeed);
    r("fxCrumble", fxCrumble);
}

void CrashingBridge::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::SceneObject* other = collision.rigidbody ? collision.rigidbody->gameObject()
        : collision.collider                         ? collision.collider->gameObject()
                                                     : nullptr;
    if (other && other->CompareTag("Car")) Shake();
}

void CrashingBridge::Shake() {
    if (_shaking) return;
    // Not reset afterwards, so later touches, during the shake or after the fall, stop at the
    // check above.
    _shaking = true;
    engine::SceneObject* shaken = model.get();
    if (fallSpeed < kMinShake || !shaken) {
        Fall();
        return;
    }
    // Every target is fixed from the height at the first touch.
    const float y0 = shaken->transform().localPosition().y;
    // The three moves take a quarter, a half and a quarter of `fallSpeed`, which is a duration:
    // 0.4 gives 0.1, 0.2 and 0.1 seconds. The model ends 0.1 below its starting height as Fall
    // begins.
    _shake = engine::Tweens::NewSequence(scene());
    _shake->Append(engine::Tweens::LocalMoveY(shaken, y0 - 0.1f, fallSpeed * 0.25f)->SetEase(engine::Ease::InOutQuart))
        .Append(engine::Tweens::LocalMoveY(shaken, y0 + 0.2f, fallSpeed * 0.5f)->SetEase(engine::Ease::InOutQuart))
        .Append(engine::Tweens::LocalMoveY(shaken, y0 - 0.1f, fallSpeed * 0.25f)->SetEase(engine::Ease::InOutQuart));
    _shake->SetTarget(this);
    _shake->OnComplete([this] { Fall(); });
}

void CrashingBridge::Fall() {
    if (auto* sound = Sound()) sound->PlayEffect("crumble", 1, "", 0.2f);
    _fallen = true;
    if (fxCrumble && fxCrumble->root) {
        // Along the whole deck: the collider's width, at its top.
        const engine::Collider2D* deck = GetComponent<engine::Collider2D>();
        // Without a collider the effect falls back to the object's own position and a width of 1.
        engine::Vec3 at = transform().position();
        float width = 1;
        if (deck) {
            const engine::ColliderBounds b = deck->bounds();
            at = {b.center.x, b.max().y, at.z - 0.05f};
            // Extents are half sizes: a deck reaching 3 units either side of its centre gets a
            // width of 6.
            width = 2 * b.extents.x;
        }
        if (engine::SceneObject* fx =
                scene()->Instantiate(*fxCrumble->root, gameObject()->parent(), at, engine::Quat{}))
            for (engine::ParticleSystem* p : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
                p->boxSize.x = width;
    }
    if (engine::RigidBody2D* body = rb.get()) {
        // Released before the push, so the force meets a body that is free to move and turn.
        body->SetConstraints(engine::Constraints2D::None);
        body->AddForce({0, kFallForce});
    }
}

}  // namespace game

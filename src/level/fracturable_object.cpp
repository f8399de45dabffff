#include "level/fracturable_object.h"

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "util/feedback.h"

namespace game {

ENGINE_REGISTER_COMPONENT(FracturableObject, "FracturableObject", engine::priority::kDefault);

void FracturableObject::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    engine::SceneObject* o = other->gameObject();
    if (!o->CompareTag("Car") && !o->CompareTag("PropsRb")) return;
    engine::RigidBody2D* body = o->GetComponent<engine::RigidBody2D>();
    if (body && body->mass() > kBreakingMass) DestroyObject();
}

void FracturableObject::DestroyObject() {
    if (auto* trigger = GetComponent<engine::Collider2D>()) trigger->SetEnabled(false);
    if (auto* sound = Sound()) sound->PlayEffect("burst");
    if (auto* vibration = Vibration()) vibration->HeavyImpact();
    engine::Random& random = scene()->random;
    for (auto* piece : gameObject()->GetComponentsInChildren<engine::RigidBody2D>()) {
        piece->SetConstraints(engine::Constraints2D::None);
        // Whole numbers -5..4 sideways, 5..7.5 upwards; every piece draws its own.
        float x = static_cast<float>(random.Range(-5, 5));
        float y = random.Range(5.0f, 7.5f);
        piece->AddForce({x, y}, engine::ForceMode2D::Impulse);
    }
}

}  // namespace game

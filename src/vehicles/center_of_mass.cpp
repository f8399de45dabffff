/*
 * Applies the authored centre of mass once, at start, to the rigid body on the same object, so a
 * later change of the field does not reach the body from here. Without a body it only logs an
 * error.
 */
#include "vehicles/center_of_mass.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CenterOfMass, "CenterOfMass", engine::priority::kDefault);

void CenterOfMass::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("centerOfMass", centerOfMass);
}

void CenterOfMass::OnStart() {
    _rb2D = GetComponent<engine::RigidBody2D>();
    if (engine::RigidBody2D* body = _rb2D.get()) body->SetCenterOfMass(centerOfMass);
    else engine::Log::Error("CenterOfMass: no rigid body on this object", gameObject());
}

}  // namespace game

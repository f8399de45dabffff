#include "level/rotor_move.h"

#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(RotorMove, "RotorMove", engine::priority::kDefault);

void RotorMove::Reflect(engine::Reflector& r) {
    AActivable::Reflect(r);
    r("motor", motor);
    r("rb2D", rb2D);
}

void RotorMove::OnStart() { EnableMotor(active()); }

void RotorMove::Activation(bool activation) {
    set_active(activation);
    EnableMotor(activation);
}

void RotorMove::EnableMotor(bool enable) {
    if (engine::RigidBody2D* body = rb2D.get()) {
        body->SetConstraints(enable ? engine::Constraints2D::None : engine::Constraints2D::FreezePosition);
        body->SetFreezeRotation(!enable);
    }
    if (engine::HingeJoint2D* hinge = motor.get()) hinge->SetEnabled(enable);
    // A rotor frozen for a while has fallen asleep, and a new joint does not wake its bodies.
    if (engine::RigidBody2D* body = rb2D.get(); body && enable) body->WakeUp();
}

}  // namespace game

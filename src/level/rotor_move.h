#pragma once
// A rotor on a motorised hinge: switched off, its body is frozen in place and angle; switched
// on, it is free and the hinge motor spins it.
#include "engine/scene/ref.h"
#include "level/a_activable.h"

namespace engine {
class HingeJoint2D;
class RigidBody2D;
}  // namespace engine

namespace game {

class RotorMove : public AActivable {
public:
    engine::Ref<engine::HingeJoint2D> motor;
    engine::Ref<engine::RigidBody2D> rb2D;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void Activation(bool activation) override;
    void EnableMotor(bool enable);
};

}  // namespace game

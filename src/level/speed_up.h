#pragma once
// A speed pad: while active, every tagged collider staying on it drives its body tree along the
// pad's right axis, presses it into the ground found under the pad at start and brakes its own
// velocity, so the drive levels off at `_forceAccel` along the pad. Cars also get their boost flame.
#include "engine/scene/ref.h"
#include "level/a_activable.h"

namespace engine {
class RigidBody2D;
}

namespace game {

class SpeedUpFill;

class SpeedUp : public AActivable {
public:
    float _forceAccel = 10;
    engine::Ref<SpeedUpFill> speedUpFill;
    engine::Vec3 normalGround;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void Activation(bool activation) override;
    void SpeedUpItem(engine::RigidBody2D* rb);
};

}  // namespace game

#pragma once
// Moves the centre of mass of the body on its object (cars sit lower and flip less).
#include "base/zv_behaviour.h"
#include "engine/common/math.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/ref.h"

namespace game {

class CenterOfMass : public ZVBehaviour {
public:
    // In the body's local coordinates.
    engine::Vec2 centerOfMass;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;

private:
    engine::Ref<engine::RigidBody2D> _rb2D;
};

}  // namespace game

#pragma once
// Fork-lift lift: its slider motor runs exactly while the action button is held.
#include "base/zv_behaviour.h"
#include "engine/physics/slider_joint_2d.h"
#include "engine/scene/ref.h"

namespace game {

class ForkController : public ZVBehaviour {
public:
    // Motor speed, force and limits are authored on the joint.
    engine::Ref<engine::SliderJoint2D> liftJoint;

    void Reflect(engine::Reflector& r) override;
    void OnUpdate() override;
};

}  // namespace game

#pragma once
// Base of every vehicle controller (car, drone, jet ski). It sits on the vehicle template's root
// and names the main body that a vehicle switch hands over.
#include "base/zv_behaviour.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/scene/ref.h"

namespace game {

class AVehicleController : public ZVBehaviour {
public:
    // Height by which this vehicle is raised above the one it replaces at a switch.
    float yOffset = 0;
    engine::Ref<engine::RigidBody2D> rbody2D;

    // Makes this (still hidden) vehicle take over from `copy`, the one shown until now: root
    // position raised by yOffset, rotation, velocity, angular velocity, pending force and torque.
    virtual void InitCopy(AVehicleController* copy) = 0;

    void Reflect(engine::Reflector& r) override;

protected:
    // The take-over shared by every controller.
    void CopyMotionFrom(AVehicleController* copy);
};

}  // namespace game

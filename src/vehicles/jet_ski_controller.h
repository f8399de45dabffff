#pragma once
// Jet ski: thrust at the propeller only while in water (trigger areas on the "Water" layer), a
// pitch torque and a speed limit in and out of water.
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "vehicles/a_vehicle_controller.h"

namespace game {

class JetSkiController : public AVehicleController {
public:
    // Where the thrust acts; its right axis is the thrust direction.
    engine::Ref<engine::SceneObject> propeller;
    float motorForce = 0;
    float rotSpeed = 0;
    float maxSpeed = 0;

    // One flag, not a count: leaving one of two overlapping water areas clears it.
    bool isInContactWithWater() const { return _isInContactWithWater; }

    void InitCopy(AVehicleController* copy) override { CopyMotionFrom(copy); }

    void Reflect(engine::Reflector& r) override;
    void OnFixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

private:
    bool _isInContactWithWater = false;
};

}  // namespace game

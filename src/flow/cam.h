#pragma once
// Publishes the scene camera in CAM for the components that place things on screen.
#include "base/zv_behaviour.h"
#include "engine/camera/camera.h"
#include "engine/scene/ref.h"

namespace game {

class Cam : public ZVBehaviour {
public:
    engine::Ref<engine::Camera> zvCamera;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
};

}  // namespace game

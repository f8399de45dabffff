#pragma once
// Publishes the scene camera in CAM for the components that place things on screen, and tells
// the camera rig where each level's world ends below: the bottom of its lowest solid ground, under
// which the view never goes.
#include "base/zv_behaviour.h"
#include "engine/camera/camera.h"
#include "engine/camera/follow_camera.h"
#include "engine/scene/ref.h"

namespace game {

class Map;

class Cam : public ZVBehaviour {
public:
    engine::Ref<engine::Camera> zvCamera;
    engine::Ref<engine::FollowCamera> rig;  // the rig that frames the vehicle; none: the one on this object

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnUpdate() override;

    // The bottom of the lowest solid, unmoving collider under `map` (not triggers, not bodies
    // that move); -infinity when it has none.
    static float FloorOf(const Map& map);

private:
    engine::Ref<Map> _framed;
    int _floorFrames = 0;
};

}  // namespace game

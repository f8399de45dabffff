#pragma once
// Publishes the scene camera in CAM for the components that place things on screen, and tells
// the camera rig where the world ends below the view: the bottom of the lowest terrain piece the
// view spans (a map's ground meshes are only so deep), under which the view does not go. It also
// hands the rig the screen areas of the thumb controls shown now, which the vehicle is kept above.
#include <vector>

#include "base/zv_behaviour.h"
#include "engine/camera/camera.h"
#include "engine/camera/follow_camera.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect_transform.h"

namespace game {

class Map;

class Cam : public ZVBehaviour {
public:
    engine::Ref<engine::Camera> zvCamera;
    engine::Ref<engine::FollowCamera> rig;  // the rig that frames the vehicle; none: the one on this object
    // Controls the vehicle must never sit under (the sticks, pedals and action buttons of the
    // vehicle panels); those shown now are kept clear, up to FollowCamera::kMaxKeepClear of them.
    std::vector<engine::Ref<engine::RectTransform>> thumbControls;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnUpdate() override;

    // The bottom of the lowest solid, unmoving collider under `map` (not triggers, not bodies
    // that move); -infinity when it has none.
    static float FloorOf(const Map& map);
    // The floor under the view from x = `left` to `right`: the bottom of the lowest terrain piece
    // (a ground with a ColliderCreator) that reaches into it, else FloorOf the map.
    float FloorUnder(float left, float right) const;

private:
    struct Ground {
        float left, right, bottom;
    };
    void Survey(const Map& map);
    void PassThumbControls(engine::FollowCamera& r) const;

    engine::Ref<Map> _framed;
    int _surveyFrames = 0;
    std::vector<Ground> _grounds;
    float _floor = 0;
};

}  // namespace game

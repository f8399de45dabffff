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
    // The rig and its camera, looked up again only after the scene's shape changed (components
    // made or destroyed, objects activated) or `rig` was set to another.
    void FindRig();
    // Hands the rig the thumb controls' screen areas, measured again only when the UI may have
    // moved them (a layout, a rectangle's transform moved, the scene's shape or the screen
    // changed) or the rig is another.
    void PassThumbControls(engine::FollowCamera& r);

    engine::Ref<Map> _framed;
    engine::Ref<engine::FollowCamera> _rigFound;
    engine::Ref<engine::Camera> _viewFound;
    const engine::FollowCamera* _rigAsked = nullptr;  // `rig` as of the last lookup
    uint64_t _foundAt = ~0ull;  // the structure version then
    // What the thumb areas last handed over were measured under.
    struct ThumbsMeasured {
        const engine::FollowCamera* rig = nullptr;
        uint64_t layouts = ~0ull, moved = ~0ull, structure = ~0ull;
        int width = -1, height = -1;
        size_t controls = 0;
        bool operator==(const ThumbsMeasured&) const = default;
    };
    ThumbsMeasured _thumbs;
    int _surveyFrames = 0;
    std::vector<Ground> _grounds;
    float _floor = 0;
};

}  // namespace game

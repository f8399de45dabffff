#pragma once
// Keeps an object under a camera where it was authored on screen whatever the camera's zoom:
// its local position (x, y) and scale (x, y) follow the parent camera's orthographicSize over
// `referenceSize`, the size it was laid out at. For things drawn in the world that belong to a
// screen (the shop's vehicle stage), while the follow camera zooms with the vehicle.
#include "engine/common/math.h"
#include "engine/scene/component.h"

namespace engine {

class ViewAnchor final : public Component {
public:
    float referenceSize = 9;

    void Reflect(Reflector& r) override;
    void OnLateUpdate() override;
    // Places the object for the camera's current size now.
    void Apply();

private:
    bool _captured = false;
    Vec3 _position;
    Vec3 _scale;
    float _applied = 0;
};

}  // namespace engine

#pragma once
// The ears of the scene, usually on the camera: positioned audio sources fade and pan relative to
// the first active listener.
#include "engine/common/math.h"
#include "engine/scene/component.h"

namespace engine {

class AudioListener : public Component {
public:
    // Distances in the side-view plane only, so the camera's depth offset does not count.
    bool planar = true;

    void Reflect(Reflector& r) override;
    void OnEnable() override;

    Vec3 position() const;
    // Distance and side (positive: to the listener's right) of a world point.
    float DistanceTo(Vec3 point) const;
    float SideOf(Vec3 point) const { return point.x - position().x; }
};

}  // namespace engine

#pragma once
// Gives a flat ground mesh its polygon collider: the outline through vertex 0 of the object's own
// mesh, traced once when the object first becomes active, or ahead of that (a map copied and
// dressed before it is placed: the frame that starts the level then only adds the collider).
// Ice ground gets the road material.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/math.h"
#include "engine/physics/physics_material_2d.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "level/road_type.h"

namespace game {

class ColliderCreator : public engine::Component {
public:
    std::shared_ptr<engine::PhysicsMaterial2D> roadMat;
    RoadType roadType = RoadType::normal;

    void Reflect(engine::Reflector& r) override;
    // A failed trace leaves the collider with no path (and no material) and says why in the log.
    void OnStart() override;
    // Traces the outline of the mesh the object shares now, for OnStart to use.
    void TraceAhead();

private:
    const engine::Mesh* _tracedFrom = nullptr;  // the mesh of the outline traced ahead
    std::optional<std::vector<engine::Vec2>> _traced;
    std::string _traceError;
};

}  // namespace game

#pragma once
// Gives a flat ground mesh its polygon collider: the outline through vertex 0 of the object's own
// mesh, traced once when the object first becomes active. Ice ground gets the road material.
#include <memory>

#include "engine/physics/physics_material_2d.h"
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
};

}  // namespace game

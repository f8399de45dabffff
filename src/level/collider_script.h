#pragma once
// Gives a ground mesh whose vertices are stored along its outline a polygon collider with those
// vertices, in stored order, then removes itself. The collider stays.
#include <memory>
#include <vector>

#include "engine/common/math.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

class ColliderScript : public engine::Component {
public:
    // Filled when it runs.
    std::shared_ptr<engine::Mesh> polymesh;
    engine::Ref<engine::PolygonCollider2D> poly2d;
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Vec2> vertices2d;

    void OnStart() override;
};

}  // namespace game

#include "flow/cam.h"

#include <algorithm>
#include <limits>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "flow/game.h"
#include "flow/map.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Cam, "Cam", engine::priority::kManager);

void Cam::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("zvCamera", zvCamera);
    r("rig", rig);
}

void Cam::OnCreate() {
    ZVBehaviour::OnCreate();
    set_cam(this);
}

float Cam::FloorOf(const Map& map) {
    float floor = std::numeric_limits<float>::infinity();
    for (engine::Collider2D* c : map.gameObject()->GetComponentsInChildren<engine::Collider2D>()) {
        if (c->isTrigger()) continue;
        const engine::RigidBody2D* body = c->attachedRigidbody();
        if (body && !body->isStatic()) continue;
        floor = std::min(floor, c->bounds().min().y);
    }
    return std::isfinite(floor) ? floor : -std::numeric_limits<float>::infinity();
}

void Cam::OnUpdate() {
    Game* g = game();
    Map* current = g ? g->map() : nullptr;
    if (current != _framed.get()) {
        _framed = current;
        // A new map's terrain gets its colliders in its first frames: look again for a few.
        _floorFrames = 3;
    }
    if (_floorFrames <= 0) return;
    --_floorFrames;
    engine::FollowCamera* r = rig ? rig.get() : GetComponent<engine::FollowCamera>();
    if (r) r->floorY = current ? FloorOf(*current) : -std::numeric_limits<float>::infinity();
}

}  // namespace game

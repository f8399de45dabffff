#pragma once
// Friction trail under the back wheel while it touches a trail layer. A plain component, not a
// game behaviour, so an abandoned vehicle keeps its trail.
#include <cstdint>

#include "engine/physics/circle_collider_2d.h"
#include "engine/render/particle_system.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

class WheelVfx : public engine::Component {
public:
    engine::Ref<engine::CircleCollider2D> backWheel;
    engine::Ref<engine::ParticleSystem> fxFrictionTrail;
    int trailLayers = 0;  // layer mask
    // A wheel at rest leaves its trail as it was: its stays then would only repeat themselves.
    static constexpr bool kNoStaysAtRest = true;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnCollisionStay2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;
};

}  // namespace game

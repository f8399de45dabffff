#pragma once
// A bridge that shakes when a car first touches it and then falls: its body loses its
// constraints and gets a downward push, and `fxCrumble` bursts along it. It happens once per
// lifetime; Activation does nothing.
#include <memory>

#include "engine/resources/resources.h"
#include "engine/scene/ref.h"
#include "engine/tween/sequence.h"
#include "level/a_activable.h"

namespace engine {
class RigidBody2D;
}

namespace game {

class CrashingBridge : public AActivable {
public:
    // Below this shake duration the bridge falls at once.
    static constexpr float kMinShake = 0.05f;
    static constexpr float kFallForce = -100.0f;

    engine::Ref<engine::SceneObject> model;
    engine::Ref<engine::RigidBody2D> rb;
    float fallSpeed = 0.4f;
    std::shared_ptr<engine::Prefab> fxCrumble;  // cloned as the bridge falls, its box as wide as the bridge
    bool _shaking = false;

    void Reflect(engine::Reflector& r) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void Activation(bool) override {}

    void Shake();
    void Fall();
    bool fallen() const { return _fallen; }

private:
    engine::SequencePtr _shake;
    bool _fallen = false;
};

}  // namespace game

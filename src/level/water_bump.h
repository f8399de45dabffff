#pragma once
// A water jet: while active and not blocked by a listed body heavier than `_blockingMass`, each
// check pushes every listed body so that it gains `_bumpForce` units per second along the jet's
// up axis, whatever its mass. Checks happen only at stay reports, exits and activations.
#include <vector>

#include "engine/scene/ref.h"
#include "level/a_activable.h"

namespace engine {
class ParticleSystem;
class RigidBody2D;
}  // namespace engine

namespace game {

class WaterBump : public AActivable {
public:
    float _blockingMass = 9;
    float _bumpForce = 40;
    engine::Ref<engine::ParticleSystem> waterFlow;
    std::vector<engine::Ref<engine::RigidBody2D>> _rbList;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnTriggerStay2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;
    void Activation(bool activation) override;

    void AddCar(engine::RigidBody2D* rb);
    void RemoveCar(engine::RigidBody2D* rb);
    void CheckIfObstrued();
    bool CheckBigMass() const;
    void BumpAll();

private:
    void SetFlow(bool on);
};

}  // namespace game

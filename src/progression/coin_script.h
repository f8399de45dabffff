#pragma once
// A coin lying in a level: a vehicle touching it collects it once, with a burst and a chime.
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/resources/resources.h"

namespace game {

class CoinScript : public ZVBehaviour {
public:
    std::shared_ptr<engine::Prefab> fxCoin;  // cloned where the coin is collected
    int coinValue = 1;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

    bool collected() const { return _collected; }

private:
    // The body and both wheels of a vehicle carry "Car" colliders, and the coin only goes at the
    // end of the frame: without this, one pass could count the coin up to three times.
    bool _collected = false;
};

}  // namespace game

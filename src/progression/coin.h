#pragma once
// A counter that shows the coin balance whenever it changes.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/text.h"

namespace game {

class Coin : public ZVBehaviour {
public:
    engine::Ref<engine::Text> _tCoin;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnCoinUpdate();
};

}  // namespace game

#include "progression/coin.h"

#include <string>

#include "engine/reflection/type_registry.h"
#include "progression/coin_module.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Coin, "Coin", engine::priority::kDefault);

void Coin::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("_tCoin", _tCoin);
}

void Coin::OnCreate() {
    ZVBehaviour::OnCreate();
    // The module outlives counters: the handle keeps a destroyed counter from being called.
    engine::Ref<Coin> self(this);
    CoinModule::AddListener([self] {
        if (Coin* c = self.get()) c->OnCoinUpdate();
    });
    OnCoinUpdate();
}

void Coin::OnCoinUpdate() {
    if (engine::Text* t = _tCoin.get()) t->SetText(std::to_string(CoinModule::Total()));
}

}  // namespace game

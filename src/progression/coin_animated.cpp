/*
 * Each balance event becomes either a pulse or a plain redraw, depending on how the module's
 * previous balance compares with its total. OnCoinUpdate picks the target scale, UpdateText runs
 * the swing out and back, and the text changes between the two halves.
 */
#include "progression/coin_animated.h"

#include <string>

#include "engine/reflection/type_registry.h"
#include "engine/tween/tweens.h"
#include "progression/coin_module.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CoinAnimated, "CoinAnimated", engine::priority::kDefault);

void CoinAnimated::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("_scaler", _scaler);
    r("_tCoin", _tCoin);
}

void CoinAnimated::OnCreate() {
    ZVBehaviour::OnCreate();
    if (engine::SceneObject* s = _scaler.get()) _baseScale = s->transform().localScale();
    else engine::Log::Error("CoinAnimated: no _scaler", gameObject());
    engine::Ref<CoinAnimated> self(this);
    CoinModule::AddListener([self] {
        if (CoinAnimated* c = self.get()) c->OnCoinUpdate();
    });
    Show(CoinModule::Total());
}

void CoinAnimated::Show(int value) {
    if (engine::Text* t = _tCoin.get()) t->SetText(std::to_string(value));
}

void CoinAnimated::OnCoinUpdate() {
    int p = CoinModule::Previous(), t = CoinModule::Total();
    if (p > t) UpdateText({0.8f, 0.8f, 0.8f}, 0.25f);
    else if (p < t) UpdateText({1.2f, 1.2f, 1.2f}, 0.25f);
    else Show(t);
}

// `speed` is the length of the whole pulse, split evenly: 0.25 gives 0.125 out and 0.125 back.
// Without a scaler the new balance is shown at once.
void CoinAnimated::UpdateText(engine::Vec3 scale, float speed) {
    engine::SceneObject* scaler = _scaler.get();
    if (!scaler) {
        Show(CoinModule::Total());
        return;
    }
    // A second change within the pulse starts over from the resting size.
    engine::Tweens::Kill(scaler, false);
    scaler->transform().SetLocalScale(_baseScale);
    // Read during the event, because CoinModule::Save sets the previous balance equal to the total
    // right after its listeners return.
    Show(CoinModule::Previous());
    engine::Ref<CoinAnimated> self(this);
    float half = speed * 0.5f;
    engine::Tweens::Scale(scaler, scale, half)->OnComplete([self, half] {
        CoinAnimated* c = self.get();
        engine::SceneObject* s = c ? c->_scaler.get() : nullptr;
        if (!s) return;
        c->Show(CoinModule::Total());
        engine::Tweens::Scale(s, c->_baseScale, half);
    });
}

}  // namespace game

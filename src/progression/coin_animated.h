#pragma once
// A coin counter that pulses when the balance changes: it swells to 120 % for a gain and shrinks
// to 80 % for a loss, the number jumping from the old to the new balance at the peak.
#include "base/zv_behaviour.h"
#include "engine/common/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

namespace game {

class CoinAnimated : public ZVBehaviour {
public:
    engine::Ref<engine::SceneObject> _scaler;
    engine::Ref<engine::Text> _tCoin;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnCoinUpdate();
    void UpdateText(engine::Vec3 scale, float speed);

private:
    engine::Vec3 _baseScale{1, 1, 1};
    void Show(int value);
};

}  // namespace game

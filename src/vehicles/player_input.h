#pragma once
// The one input state every vehicle reads (drive axis x, tilt or climb axis y, action button),
// written each frame by the shown control panel. It also runs the screen around a life: the first
// input hides the carousel and shows the duplicate and back buttons, a respawn undoes that.
#include <memory>
#include <vector>

#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/common/math.h"
#include "engine/scene/ref.h"
#include "vehicles/hud_type.h"

namespace engine {
class Button;
}

namespace game {

class EventSO;
class UIPlayerInput;

class PlayerInput : public ZVBehaviour {
public:
    // Raised at the first input of a life.
    engine::BoundEvent<> inputEvent;
    // Its boolean payload shows (true) or hides (false) the shown panel's vehicle controls.
    std::shared_ptr<EventSO> freeWheelEvent;
    // Indexed by HUDType value.
    std::vector<engine::Ref<UIPlayerInput>> HUDs;
    engine::Ref<engine::Button> bDuplicate;

    // Plain values: the panels write them each frame, the controllers read them each step.
    engine::Vec2 input;
    bool action1 = false;

    void SetVehicleHUD(HUDType type);
    void ResetInput();
    void EnableVehicleInput(bool enable);
    void EnableDuplicateButtons(bool enable);

    UIPlayerInput* activeVehicleHUD() const { return _activeVehicleHUD.get(); }
    bool inputDetected() const { return _inputDetected; }

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<UIPlayerInput> _activeVehicleHUD;
    bool _inputDetected = false;
    engine::Ref<Player> _subscribedPlayer;
    engine::ListenerId _respawnListener = 0;
    int _freeWheelListener = 0;
};

}  // namespace game

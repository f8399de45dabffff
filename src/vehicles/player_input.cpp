/*
 * Holds the input state that the vehicle controllers read and notices the first input of each
 * life. That first input raises inputEvent, hides the vehicle carousel and shows the duplicate and
 * back buttons; a respawn clears the state and reverses the button and carousel changes.
 * SetVehicleHUD chooses the control panel that later resets and enable calls are passed on to. The
 * free-wheel event switches the vehicle input from outside.
 */
#include "vehicles/player_input.h"

#include <any>
#include <typeindex>

#include "base/event_so.h"
#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "flow/game.h"
#include "flow/map.h"
#include "screens/menu_game.h"
#include "vehicles/player.h"
#include "vehicles/ui_player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PlayerInput, "PlayerInput", engine::priority::kDefault);

namespace {
// Squared length below which an input still counts as none.
constexpr float kNoInput = 9.99999944e-11f;
}  // namespace

void PlayerInput::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("inputEvent", inputEvent);
    r("freeWheelEvent", freeWheelEvent);
    r("HUDs", HUDs);
    r("bDuplicate", bDuplicate);
    r.Op("ResetInput", [this] { ResetInput(); });
    r.Op("EnableVehicleInput", [this](bool enable) { EnableVehicleInput(enable); });
    r.Op("EnableDuplicateButtons", [this](bool enable) { EnableDuplicateButtons(enable); });
}

void PlayerInput::OnStart() {
    if (engine::Button* b = bDuplicate.get()) {
        b->onClick.AddListener([this] {
            Game* g = game();
            if (Map* m = g ? g->map() : nullptr) m->RespawnPlayer();
        });
    }
    if (Player* p = player()) {
        // Remembered for OnDestroy, since player() may no longer return the same player by then.
        _subscribedPlayer = p;
        _respawnListener = p->onPlayerRespawned.AddListener([this] {
            ResetInput();
            EnableDuplicateButtons(false);
            if (Player* pl = player()) pl->EnableCarChange(true);
        });
    }
    if (freeWheelEvent) {
        _freeWheelListener = freeWheelEvent->AddListener([this](std::type_index, const std::any& data) {
            // The payload must be exactly a bool: the pointer form of any_cast gives null for any
            // other type, an int included, instead of throwing.
            if (const bool* enable = std::any_cast<bool>(&data)) {
                EnableVehicleInput(*enable);
            } else {
                engine::Log::Error("PlayerInput: the free-wheel event's payload is not a boolean", gameObject());
            }
        });
    }
}

void PlayerInput::OnDestroy() {
    if (Player* p = _subscribedPlayer.get()) p->onPlayerRespawned.RemoveListener(_respawnListener);
    if (freeWheelEvent && _freeWheelListener) freeWheelEvent->RemoveListener(_freeWheelListener);
    ZVBehaviour::OnDestroy();
}

void PlayerInput::OnUpdate() {
    // Once set, this flag keeps the steps below from running again until ResetInput clears it, so
    // letting go and steering again does not raise the event twice.
    if (_inputDetected) return;
    // Compares squared lengths, which needs no root: an input of (0.1, 0) gives 0.01 and counts.
    // The action button alone does not count as a first input.
    if (input.x * input.x + input.y * input.y < kNoInput) return;
    inputEvent.Invoke();
    _inputDetected = true;
    if (Player* p = player()) p->EnableCarChange(false);
    EnableDuplicateButtons(true);
}

void PlayerInput::SetVehicleHUD(HUDType type) {
    // Every panel is hidden first, the wanted one included, so a switch leaves no earlier panel
    // showing.
    for (auto& hud : HUDs)
        if (UIPlayerInput* panel = hud.get()) panel->gameObject()->SetActive(false);
    // A negative type turns into a huge unsigned index and so fails the range check below as well.
    const size_t i = static_cast<size_t>(type);
    UIPlayerInput* panel = i < HUDs.size() ? HUDs[i].get() : nullptr;
    if (!panel) {
        engine::Log::Warning("PlayerInput: no control panel for HUD type " + std::to_string(static_cast<int>(type)),
                             gameObject());
        _activeVehicleHUD = nullptr;
        return;
    }
    panel->gameObject()->SetActive(true);
    _activeVehicleHUD = panel;
}

void PlayerInput::ResetInput() {
    // The panel is reset first, so whatever it may write to the input meanwhile is overwritten by
    // the zeroes below.
    if (UIPlayerInput* panel = _activeVehicleHUD.get()) panel->ResetInput();
    _inputDetected = false;
    action1 = false;
    input = {};
}

void PlayerInput::EnableVehicleInput(bool enable) {
    if (UIPlayerInput* panel = _activeVehicleHUD.get()) panel->OnInputEnabled(enable);
    // Runs for both enabling and disabling, so no held input survives the change, and the next
    // input counts as a first one again.
    ResetInput();
}

void PlayerInput::EnableDuplicateButtons(bool enable) {
    if (engine::Button* b = bDuplicate.get()) b->gameObject()->SetActive(enable);
    Game* g = game();
    MenuGame* menu = g ? g->menuGame.get() : nullptr;
    // The menu's back button follows the duplicate button, but each is looked up separately, so
    // one still switches when the other is missing.
    if (engine::Button* back = menu ? menu->bBack.get() : nullptr) back->gameObject()->SetActive(enable);
}

}  // namespace game

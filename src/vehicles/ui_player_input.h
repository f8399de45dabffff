#pragma once
// Base of the control panels: each frame the shown panel writes the shared player input.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"

namespace game {

class PlayerInput;

class UIPlayerInput : public ZVBehaviour {
public:
    // Releases the panel's controls as if every finger had been lifted.
    virtual void ResetInput() = 0;
    // Shows or hides the panel's vehicle controls.
    virtual void OnInputEnabled(bool enable) = 0;

    void OnCreate() override;

protected:
    PlayerInput* playerInput() const { return _playerInput.get(); }

    engine::Ref<PlayerInput> _playerInput;
};

}  // namespace game

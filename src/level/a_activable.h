#pragma once
// Base of the switchable level elements. `active` reads and writes only the authored initial
// state; whether an element's own Activation writes it too is each element's choice.
#include "base/zv_behaviour.h"
#include "level/i_activable.h"

namespace game {

class AActivable : public ZVBehaviour, public IActivable {
public:
    bool _alreadyActive = false;

    bool active() const override { return _alreadyActive; }
    void set_active(bool value) override { _alreadyActive = value; }
    void Activation(bool activation) override = 0;

    // Declares `_alreadyActive` and the operations level bindings call: `active` (write) and
    // `Activation`.
    void Reflect(engine::Reflector& r) override;
};

}  // namespace game

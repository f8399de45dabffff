/*
 * Exposes the stored flag and both switch operations by name, so bindings reach each element's own
 * Activation.
 */
#include "level/a_activable.h"

namespace game {

void AActivable::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("_alreadyActive", _alreadyActive);
    r.Op("active", [this](bool value) { set_active(value); });
    r.Op("Activation", [this](bool activation) { Activation(activation); });
}

}  // namespace game

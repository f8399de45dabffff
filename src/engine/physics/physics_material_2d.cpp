/*
 * Passes a surface's friction and bounciness to a reflector by name, and holds them to 0–100 and
 * 0–1 when fields are checked.
 */
#include "engine/physics/physics_material_2d.h"

#include "engine/physics/physics_limits.h"
#include "engine/reflection/field_check.h"

#include "engine/reflection/type_registry.h"

namespace engine {

void PhysicsMaterial2D::Reflect(Reflector& r) {
    r("friction", friction);
    r("bounciness", bounciness);
}

void PhysicsMaterial2D::CheckFields(FieldCheck& check) const {
    check.Range("friction", friction, 0, physics_limits::kMaxFriction);
    // The larger bounciness of a pair wins, so one collider above 1 would add speed even against a
    // surface at 0.
    check.Range("bounciness", bounciness, 0, physics_limits::kMaxBounciness);
}

ENGINE_REGISTER_ASSET(PhysicsMaterial2D, "PhysicsMaterial2D");

}  // namespace engine

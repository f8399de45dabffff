#include "engine/physics/physics_material_2d.h"

#include "engine/reflection/type_registry.h"

namespace engine {

void PhysicsMaterial2D::Reflect(Reflector& r) {
    r("friction", friction);
    r("bounciness", bounciness);
}

ENGINE_REGISTER_ASSET(PhysicsMaterial2D, "PhysicsMaterial2D");

}  // namespace engine

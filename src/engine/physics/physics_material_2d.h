#pragma once
// Surface of a collider: friction and bounciness, shared by every collider that names it.
#include "engine/resources/asset.h"

namespace engine {

class PhysicsMaterial2D : public Asset {
public:
    ENGINE_ASSET_TYPE("PhysicsMaterial2D");
    // Box2D mixes friction as sqrt(f1 * f2) and bounciness as the larger of the two.
    float friction = 0.4f;
    float bounciness = 0.0f;

    void Reflect(Reflector& r) override;
    void CheckFields(FieldCheck& check) const override;
};

}  // namespace engine

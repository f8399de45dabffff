#pragma once
// Glues its object to another object's world position every physics step (art or triggers that
// ride along with a platform without being its children).
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"

namespace game {

class PlatformUpdate : public ZVBehaviour {
public:
    engine::Ref<engine::SceneObject> posPlatf;

    void Reflect(engine::Reflector& r) override;
    void OnFixedUpdate() override;
};

}  // namespace game

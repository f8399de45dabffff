#pragma once
// Replaces a physical brick by a fresh copy at each activation: one live brick and one hidden
// spare, cloned from the live brick before it has moved and placed where it started.
#include "engine/scene/ref.h"
#include "level/a_activable.h"

namespace game {

class BrickSpawner : public AActivable {
public:
    engine::Ref<engine::SceneObject> duplicata;
    engine::Ref<engine::SceneObject> OldGoToDuplicate;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    // On true: shows the spare, destroys the old brick and prepares the next spare.
    void Activation(bool activation) override;
    // Prepares a hidden spare when none is waiting.
    void Duplicate();
};

}  // namespace game

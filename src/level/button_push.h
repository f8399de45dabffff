#pragma once
// A pressure button: a vehicle or a loose prop landing on its trigger pushes the cap down, turns
// it green and switches one element on, once per press cycle. With `_needToStay` the cap rises
// again one second after the last resting body left; the element is never switched off.
#include <vector>

#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "level/a_activable.h"

namespace engine {
class MeshRenderer;
class RigidBody2D;
}  // namespace engine

namespace game {

class ButtonPush : public ZVBehaviour {
public:
    static constexpr float kPressedHeight = -0.2f;
    static constexpr float kReleasedHeight = 0.2f;
    static constexpr float kTweenDuration = 0.25f;
    static constexpr float kReleaseCheckDelay = 1.0f;

    bool _needToStay = false;
    engine::Ref<engine::SceneObject> movableButton;
    engine::Ref<engine::MeshRenderer> matButton;
    engine::Ref<AActivable> activableItemGO;
    engine::Color _baseColor;
    std::vector<engine::Ref<engine::RigidBody2D>> _rbList;
    bool _activated = false;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnTriggerExit2D(engine::Collider2D* other) override;

    void ButtonManage(engine::RigidBody2D* rb, bool add);
    void ButtonPushing(float pos, engine::Color c, bool pushed);
    void CheckEmptyButton();

private:
    static bool Presses(const engine::Collider2D* other);
};

}  // namespace game

/*
 * Tracks the bodies resting on a button and drives its cap, colour and linked element. Trigger
 * events go through ButtonManage, which keeps `_rbList`; a press calls ButtonPushing at once,
 * while a release goes through the delayed CheckEmptyButton. `_activated` spans a press cycle and
 * gates the call to the element.
 */
#include "level/button_push.h"

#include <algorithm>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tweens.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "util/feedback.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ButtonPush, "ButtonPush", engine::priority::kDefault);

void ButtonPush::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("_needToStay", _needToStay);
    r("movableButton", movableButton);
    r("matButton", matButton);
    r("activableItemGO", activableItemGO);
}

// Must read the colour before a press tints the material, because a release tweens back to
// `_baseColor`.
void ButtonPush::OnStart() {
    if (auto* renderer = matButton.get(); renderer && renderer->material()) _baseColor = renderer->material()->color;
}

bool ButtonPush::Presses(const engine::Collider2D* other) {
    const engine::SceneObject* o = other ? other->gameObject() : nullptr;
    return o && (o->CompareTag("Car") || o->CompareTag("PropsRb"));
}

void ButtonPush::OnTriggerEnter2D(engine::Collider2D* other) {
    if (Presses(other)) ButtonManage(other->attachedRigidbody(), true);
}

void ButtonPush::OnTriggerExit2D(engine::Collider2D* other) {
    if (_needToStay && Presses(other)) ButtonManage(other->attachedRigidbody(), false);
}

void ButtonPush::ButtonManage(engine::RigidBody2D* rb, bool add) {
    // The `rb &&` test matters: a destroyed body's entry reads as null, and a collider without a
    // body would otherwise match it.
    auto listed = [rb](const engine::Ref<engine::RigidBody2D>& r) { return rb && r.get() == rb; };
    if (add) {
        if (rb && std::none_of(_rbList.begin(), _rbList.end(), listed)) _rbList.emplace_back(rb);
        // The size is read after the insertion, so the first body clicks and a second, making it
        // 2, lands silently.
        if (auto* sound = Sound(); sound && _rbList.size() == 1) sound->PlayEffect("button", 1, "", 0.2f);
        ButtonPushing(kPressedHeight, engine::Color{0, 1, 0, 1}, true);
    } else {
        // The body leaves the list now, but the cap waits for the delayed check, so one that
        // bounces back within the second is listed again and keeps the button down.
        std::erase_if(_rbList, listed);
        CheckEmptyButton();
    }
}

void ButtonPush::CheckEmptyButton() {
    InvokeCallback(kReleaseCheckDelay, [this] {
        // A body destroyed while resting no longer holds the button down.
        std::erase_if(_rbList, [](const engine::Ref<engine::RigidBody2D>& r) { return !r; });
        if (!_rbList.empty()) return;
        ButtonPushing(kReleasedHeight, _baseColor, false);
        _activated = false;
    });
}

void ButtonPush::ButtonPushing(float pos, engine::Color c, bool pushed) {
    if (engine::SceneObject* cap = movableButton.get()) {
        // A new press or release replaces the running tween instead of fighting it.
        engine::Tweens::Kill(cap);
        engine::Tweens::LocalMoveY(cap, pos, kTweenDuration)->SetEase(engine::Ease::OutBack);
    }
    if (engine::MeshRenderer* renderer = matButton.get(); renderer && renderer->material()) {
        engine::Tweens::Kill(renderer);
        // The tween outlives this call, so its callbacks hold a Ref and test it instead of keeping
        // the raw pointer.
        engine::Ref<engine::MeshRenderer> ref(renderer);
        engine::Tweens::Colour(
            renderer, [ref] { return ref ? ref->material()->color : engine::Color{}; },
            [ref](engine::Color value) {
                if (ref) ref->material()->color = value;
            },
            c, kTweenDuration)
            ->SetEase(engine::Ease::Linear);
    }
    // Cap and colour are refreshed by each call, but while the flag is set further bodies landing
    // do not switch the element again.
    if (_activated) return;
    if (AActivable* item = activableItemGO.get()) item->Activation(pushed);
    _activated = true;
}

}  // namespace game

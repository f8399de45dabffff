/*
 * On contact with a collider tagged "Car" the coin credits its value, plays the sound, spawns the
 * effect and then destroys itself. OnStart has already put it on the z = 0 plane, keeping x and y.
 */
#include "progression/coin_script.h"

#include "engine/physics/collider_2d.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "progression/coin_module.h"
#include "services/sound_manager.h"
#include "util/feedback.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CoinScript, "CoinScript", engine::priority::kDefault);

void CoinScript::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("fxCoin", fxCoin);
    r("coinValue", coinValue);
}

void CoinScript::OnStart() {
    engine::Transform& t = gameObject()->transform();
    engine::Vec3 p = t.position();
    t.SetPosition({p.x, p.y, 0});
}

void CoinScript::OnTriggerEnter2D(engine::Collider2D* other) {
    if (_collected || !other || !other->gameObject()->CompareTag("Car")) return;
    // Set before the coins are added, so a second contact in the same frame returns above.
    _collected = true;
    CoinModule::AddCoins(coinValue);
    // Through the sound service, so the settings' sound switch mutes it.
    if (auto* sound = Sound()) sound->PlayEffect("coin");
    // The effect goes under the coin's parent, so it outlives the coin.
    engine::SceneObject* self = gameObject();
    if (fxCoin && fxCoin->root)
        scene()->Instantiate(*fxCoin->root, self->parent(), self->transform().position(), engine::Quat{});
    scene()->Destroy(self);
}

}  // namespace game

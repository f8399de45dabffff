/*
 * Applies two A/B switches of Game to the object at start: one can deactivate it, the other sets
 * its first two children. The switches are read here and not followed afterwards.
 */
#include "screens/unactive_ab.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "flow/game.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnactiveAB, "UnactiveAB", engine::priority::kDefault);

void UnactiveAB::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("level7", level7);
    r("level14", level14);
}

void UnactiveAB::OnStart() {
    Game* g = game();
    if (!g) {
        engine::Log::Error("UnactiveAB: no Game published", gameObject());
        return;
    }
    engine::SceneObject* self = gameObject();
    // This can only hide the object, and it does not return: an object with both flags set still
    // has its children handled below.
    if (level7 && g->ABLevel7()) self->SetActive(false);
    if (!level14) return;
    // Covers both child(0) and child(1), so neither is set unless both exist.
    if (self->childCount() < 2) {
        engine::Log::Error("UnactiveAB: level14 needs two children under " + self->Path() + ", it has " +
                               std::to_string(self->childCount()),
                           self);
        return;
    }
    self->child(0)->SetActive(g->ABLevel14());
    self->child(1)->SetActive(g->ABLevel14());
}

}  // namespace game

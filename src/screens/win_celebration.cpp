/*
 * Starts a confetti clone when the game enters its win state and destroys it on a change to any
 * other state. _confetti links the two: Celebrate stores the clone there and End clears it, so a
 * second End finds nothing to destroy.
 */
#include "screens/win_celebration.h"

#include "engine/camera/camera.h"
#include "engine/reflection/type_registry.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "flow/cam.h"
#include "flow/game.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WinCelebration, "WinCelebration", engine::priority::kDefault);

void WinCelebration::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("fxConfetti", fxConfetti);
    r.Op("Celebrate", [this] { Celebrate(); });
}

void WinCelebration::OnStart() {
    Game* g = game();
    if (!g) return;
    _listened = g;
    _listener = g->onStateChange.AddListener([this](Game::States s) {
        if (s == Game::States::Win) Celebrate();
        else End();
    });
}

void WinCelebration::OnDestroy() {
    // The listener captures a plain this and must not outlive the component.
    if (Game* g = _listened.get()) g->onStateChange.RemoveListener(_listener);
    _listened = nullptr;
    ZVBehaviour::OnDestroy();
}

void WinCelebration::End() {
    if (!scene()) return;
    if (engine::SceneObject* o = _confetti.get()) scene()->Destroy(o);
    _confetti = nullptr;
}

void WinCelebration::Celebrate() {
    engine::Camera* view = GetComponent<engine::Camera>();
    if (!view && cam()) view = cam()->zvCamera.get();
    if (!view || !scene()) return;
    engine::SceneObject* rig = view->gameObject();
    const float size = view->orthographicSize;
    const float halfWidth = view->halfWidth();
    // A near clip of 1 puts the confetti at depth 10.
    const float ahead = view->nearClip + 9;  // in front of the camera, well inside its range
    if (fxConfetti && fxConfetti->root) {
        if (engine::SceneObject* fx = scene()->Instantiate(*fxConfetti->root, rig)) {
            _confetti = fx;
            // Local to the camera, whose view reaches orthographicSize above its centre: a size of
            // 5 puts the clone at y = 5, the top edge.
            fx->transform().SetLocalPosition({0, size, ahead});
            // As wide as the view on this screen, whatever its shape.
            for (engine::ParticleSystem* p : fx->GetComponentsInChildren<engine::ParticleSystem>(true))
                p->boxSize.x = 2 * halfWidth;
        }
    }
}

}  // namespace game

#pragma once
// The reward moment of a won level: confetti falls over the whole screen, over the world but
// under the win screen's title and panels (its template sorts it so), as the level is won; the
// coins are the win screen's own (CoinFlight), flying into its counter. The confetti rides with
// the scene camera (its own object, or CAM's), so it stays on screen whatever the camera does; it
// only draws. Leaving the win screen ends it: the next screen does not get the last one's confetti.
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/resources/resources.h"
#include "engine/scene/ref.h"

namespace game {

class Game;

class WinCelebration : public ZVBehaviour {
public:
    std::shared_ptr<engine::Prefab> fxConfetti;  // cloned along the top edge, as wide as the view

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnDestroy() override;

    // Starts the confetti now (the win does it).
    void Celebrate();

    // Ends it at once (leaving the win screen does it).
    void End();

private:
    engine::Ref<engine::SceneObject> _confetti;
    engine::Ref<Game> _listened;
    engine::ListenerId _listener = 0;
};

}  // namespace game

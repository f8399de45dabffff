#pragma once
// The reward moment of a won level: confetti falls over the whole screen, over the world but
// under the win screen's title and panels (their templates sort them so), and coins burst in front
// of the screen below its panels, as the level is won. The effects ride with the scene camera
// (its own object, or CAM's), so they stay on screen whatever the camera does; they only draw.
// Leaving the win screen ends them: the next screen does not get the last one's confetti.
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
    std::shared_ptr<engine::Prefab> fxCoinBurst;  // cloned at `burstAt`
    // Where the coins burst, in fractions of the screen from top-left: below the win screen's panels.
    engine::Vec2 burstAt{0.5f, 0.66f};

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnDestroy() override;

    // Starts both effects now (the win does it).
    void Celebrate();

    // Ends both effects at once (leaving the win screen does it).
    void End();

private:
    engine::Ref<engine::SceneObject> _confetti, _coins;
    engine::Ref<Game> _listened;
    engine::ListenerId _listener = 0;
};

}  // namespace game

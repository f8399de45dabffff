#pragma once
// The first level's hint panels, on a canvas inside the map drawn in front of the scene camera:
// hint 0 shows when a level that uses map template 0 starts and goes one second after the first
// steering of a life; trigger areas show the others for a while.
#include <vector>

#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "flow/game.h"

namespace game {

class PlayerInput;

class TutoCanvas : public ZVBehaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> _tutos;

    // After `timer` seconds of game time (never within the call), shows or hides hint `tutoNb`.
    void ManageTuto(float timer, int tutoNb, bool enable);
    void OnStateChange(Game::States state);

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnDestroy() override;

private:
    engine::Ref<Game> _game;
    engine::Ref<PlayerInput> _input;
    engine::ListenerId _stateListener{}, _inputListener{};
};

}  // namespace game

#pragma once
// Shows a branch of the UI (the vehicle controls) only while a level is being played: at home, on
// the win and the lose screens its canvas group is clear and lets every pointer through. The
// branch stays active, so its panels keep reading the keyboard and keep their input state.
// A branch that is also shown at home (the vehicle carousel) is hidden only on the win and lose
// screens, where it would lie under their panels.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class PlayingOnly : public ZVBehaviour {
public:
    engine::Ref<engine::CanvasGroup> group;  // defaults to the one on this object
    bool atHome = false;  // shown on the home screen as well

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnUpdate() override;

    // Shows or hides the branch for the game's current state.
    void Refresh();
};

}  // namespace game

#pragma once
// The screen after a won level (the stored level has already advanced): next goes home, to the
// next level's map. Each time it is shown, the unlock gauge is shown exactly when it has an entry
// for the progress made.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "progression/unlock_menu.h"

namespace game {

class MenuWin : public ZVBehaviour {
public:
    engine::Ref<engine::Button> bNext;
    engine::Ref<UnlockMenu> unlockMenu;
    // The line saying that the run just won beats the best run of the level and vehicle.
    engine::Ref<engine::SceneObject> newBest;

    void Reflect(engine::Reflector& r) override;
    void OnEnable() override;
    void OnStart() override;
    void ShowNewBest(bool show);
};

}  // namespace game

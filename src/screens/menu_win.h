#pragma once
// The screen after a won level (the stored level has already advanced): next goes home, to the
// next level's map.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"

namespace game {

class MenuWin : public ZVBehaviour {
public:
    engine::Ref<engine::Button> bNext;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
};

}  // namespace game

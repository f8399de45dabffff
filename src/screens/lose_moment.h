#pragma once
// The moment of a lost level: a short jolt of the view and a puff of dust where the vehicle
// ended, nothing that celebrates. Both only show: the view's shake is the camera rig's (CAM's, or
// the rig on this object), the puff a one-shot effect clone in the world.
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/resources/resources.h"
#include "engine/scene/ref.h"

namespace game {

class Game;

class LoseMoment : public ZVBehaviour {
public:
    std::shared_ptr<engine::Prefab> fxPuff;  // cloned at the vehicle, in the map
    float shakeAmplitude = 0.35f;  // metres
    float shakeSeconds = 0.45f;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnDestroy() override;

    // Plays the moment now (losing does it).
    void Play();

private:
    engine::Ref<Game> _listened;
    engine::ListenerId _listener = 0;
};

}  // namespace game

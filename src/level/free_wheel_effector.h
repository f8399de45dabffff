#pragma once
// A free-wheel zone: entering its first vehicle trigger raises `true` on the channel (the
// listeners switch the player's controls), entering the optional second raises `false`.
#include <memory>

#include "base/event_so.h"
#include "base/zv_behaviour.h"
#include "engine/common/event.h"
#include "engine/scene/ref.h"

namespace game {

class CarTrigger;

class FreeWheelEffector : public ZVBehaviour {
public:
    std::shared_ptr<EventSO> raisedEvent;
    engine::Ref<CarTrigger> inputDeactivateTrigger;
    engine::Ref<CarTrigger> inputReactivateTrigger;

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void Raise(bool value);
    engine::ListenerId _deactivateListener = 0;
    engine::ListenerId _reactivateListener = 0;
};

}  // namespace game

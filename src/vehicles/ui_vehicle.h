#pragma once
// One panel of the vehicle carousel: the vehicle's icon, and a lock overlay while it is locked.
#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/image.h"

namespace game {

class VehicleSO;

class UIVehicle : public ZVBehaviour {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Image> iLocked;

    bool isUnlocked() const { return _isUnlocked; }
    void Init(const VehicleSO* vehicleSO, bool isUnlocked);

    void Reflect(engine::Reflector& r) override;

private:
    bool _isUnlocked = false;
};

}  // namespace game

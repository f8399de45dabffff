#include "vehicles/ui_vehicle.h"

#include "engine/render/sprite.h"
#include "engine/scene_object.h"
#include "engine/type_registry.h"
#include "vehicles/vehicle_so.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIVehicle, "UIVehicle", engine::priority::kDefault);

namespace {

// The vehicle description gains its icon with the vehicle content; until then panels keep theirs.
template <class V>
std::shared_ptr<engine::Sprite> IconOf(const V& vehicle) {
    if constexpr (requires { vehicle.icon; }) return vehicle.icon;
    else return nullptr;
}

}  // namespace

void UIVehicle::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("image", image);
    r("iLocked", iLocked);
}

void UIVehicle::Init(const VehicleSO* vehicleSO, bool isUnlocked) {
    std::shared_ptr<engine::Sprite> icon = vehicleSO ? IconOf(*vehicleSO) : nullptr;
    if (engine::Image* picture = image.get(); picture && icon) picture->sprite = icon;
    _isUnlocked = isUnlocked;
    if (engine::Image* lock = iLocked.get()) {
        lock->gameObject()->SetActive(!isUnlocked);
        if (icon) lock->sprite = icon;
    }
}

}  // namespace game

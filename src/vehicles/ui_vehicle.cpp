/*
 * Fills one carousel panel from a vehicle's description and its unlocked state.
 */
#include "vehicles/ui_vehicle.h"

#include "engine/reflection/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "vehicles/vehicle_so.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIVehicle, "UIVehicle", engine::priority::kDefault);

void UIVehicle::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("image", image);
    r("iLocked", iLocked);
}

void UIVehicle::Init(const VehicleSO* vehicleSO, bool isUnlocked) {
    // A null description clears the picture, so a reused panel does not keep the previous
    // vehicle's icon.
    std::shared_ptr<engine::Sprite> icon = vehicleSO ? vehicleSO->icon : nullptr;
    if (engine::Image* picture = image.get()) picture->sprite = icon;
    _isUnlocked = isUnlocked;
    if (engine::Image* lock = iLocked.get()) {
        lock->gameObject()->SetActive(!isUnlocked);
        // The lock overlay uses the vehicle's own icon, so it has the same shape as the picture.
        lock->sprite = icon;
    }
}

}  // namespace game

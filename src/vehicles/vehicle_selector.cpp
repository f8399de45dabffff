/*
 * Builds one hidden instance for each vehicle in a list, in its equipped skin, and shows one at a
 * time. InitVehicles fills two lists that share their indices and ends by selecting the current
 * index; SetVehicle later switches between those instances without creating new ones. A switch
 * passes state from the old vehicle to the new one, then points the camera at it and selects its
 * control panel.
 */
#include "vehicles/vehicle_selector.h"

#include "engine/common/log.h"
#include "engine/reflection/prepared_copies.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "flow/cam.h"
#include "flow/data_manager.h"
#include "progression/skin_line_so.h"
#include "progression/skin_so.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"
#include "vehicles/vehicle_so.h"

namespace game {

ENGINE_REGISTER_COMPONENT(VehicleSelector, "VehicleSelector", engine::priority::kDefault);

// Matches the skin by name: the data manager's choice, or the line's first skin without a data
// manager. An unknown name falls back to the first skin with a warning; a vehicle with no line or
// an empty one gets null.
std::shared_ptr<SkinSO> EquippedSkin(const VehicleSO& vehicle, DataManager* data, const engine::SceneObject* context) {
    const SkinLineSO* line = vehicle.skinLine.get();
    if (!line || line->skins.empty()) return nullptr;
    std::string name = data ? data->GetSkin(*line) : line->skins.front()->name;
    for (const auto& skin : line->skins)
        if (skin && skin->name == name) return skin;
    engine::Log::Warning("VehicleSelector: equipped skin '" + name + "' is not in line '" + line->name +
                             "'; using its first skin '" + (line->skins.front() ? line->skins.front()->name : "") + "'",
                         context);
    return line->skins.front();
}

void VehicleSelector::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("vcam", vcam);
}

void VehicleSelector::OnCreate() {
    ZVBehaviour::OnCreate();
    _vehicleInstances.clear();
}

void VehicleSelector::InitVehicles(std::vector<std::shared_ptr<VehicleSO>> vehicles, engine::PreparedCopies* prepared) {
    _vehicleInstances.clear();
    _vehicleSOs = std::move(vehicles);
    for (const auto& vehicle : _vehicleSOs) {
        AVehicleController* controller = nullptr;
        std::shared_ptr<SkinSO> skin = vehicle ? EquippedSkin(*vehicle, dataManager(), gameObject()) : nullptr;
        if (skin && skin->skinTemplate && skin->skinTemplate->root) {
            const engine::SceneObject& source = *skin->skinTemplate->root;
            // A copy prepared beforehand is adopted into the scene; otherwise the template is
            // instantiated here.
            engine::SceneObject* clone = prepared ? scene()->Adopt(prepared->Take(source), gameObject())
                                                  : scene()->Instantiate(source, gameObject());
            if (clone) {
                // Hidden at once, so that only the vehicle picked by SetVehicle is seen.
                clone->SetActive(false);
                controller = clone->GetComponent<AVehicleController>();
            }
        }
        if (!controller)
            engine::Log::Error("VehicleSelector: vehicle '" + (vehicle ? vehicle->name : std::string("none")) +
                                   "' has no skin template with a vehicle controller on its root",
                               gameObject());
        // Kept even when empty, so indices stay those of the vehicle list.
        _vehicleInstances.emplace_back(controller);
    }
    // The last index survives a rebuild; if the new list is too short for it, LoopCarousel turns
    // it into 0.
    SetVehicle(_activeCarIndex);
}

// Stepping past either end wraps to the other: with 5 vehicles, -1 gives 4 and 5 gives 0. It is no
// modulo, as -3 also gives 4. An empty list has no valid result, so SetVehicle tests for that
// first.
int VehicleSelector::LoopCarousel(int index) const {
    const int n = static_cast<int>(_vehicleInstances.size());
    if (index < 0) return n - 1;
    if (index < n) return index;
    return 0;
}

void VehicleSelector::SetVehicle(int index) {
    if (_vehicleInstances.empty()) return;
    const int k = LoopCarousel(index);
    AVehicleController* incoming = _vehicleInstances[static_cast<size_t>(k)].get();
    // An empty slot leaves the current vehicle, camera and panel unchanged.
    if (!incoming) return;
    if (AVehicleController* outgoing = _activeVehicle.get()) {
        // State is taken over before the old vehicle is switched off. Hiding must also come before
        // showing: if the shown vehicle is selected again, both pointers are the same object, and
        // the reverse order would leave it hidden.
        incoming->InitCopy(outgoing);
        outgoing->gameObject()->SetActive(false);
    }
    incoming->gameObject()->SetActive(true);
    _activeVehicle = incoming;
    _activeCarIndex = k;
    SetVCam();
    Player* p = player();
    PlayerInput* input = p ? p->playerInput.get() : nullptr;
    // Comes after the activation because the helicopter panel searches the player for the shown
    // helicopter as it is enabled.
    if (input && _vehicleSOs[static_cast<size_t>(k)])
        input->SetVehicleHUD(_vehicleSOs[static_cast<size_t>(k)]->hUDType);
}

void VehicleSelector::SetVCam() {
    // A rig that is already set is kept; the search under the camera object runs only while there
    // is none.
    if (!vcam) {
        if (Cam* c = cam()) vcam = c->gameObject()->GetComponentInChildren<engine::FollowCamera>(true);
    }
    engine::FollowCamera* rig = vcam.get();
    AVehicleController* active = _activeVehicle.get();
    if (!rig || !active) return;
    rig->lookAt = active->gameObject();
    rig->follow = active->gameObject();
}

}  // namespace game

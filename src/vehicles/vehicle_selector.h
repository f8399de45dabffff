#pragma once
// One life's vehicles: a hidden clone of every unlocked vehicle in its equipped skin, exactly one
// shown. A switch hands the shown vehicle's place and motion to the incoming one, points the
// follow camera at it and selects its control panel.
#include <memory>
#include <vector>

#include "base/zv_behaviour.h"
#include "engine/camera/follow_camera.h"
#include "engine/scene/ref.h"

namespace engine {
class PreparedCopies;
}  // namespace engine

namespace game {

class AVehicleController;
class DataManager;
class SkinSO;
class VehicleSO;

// The skin the player equipped in the vehicle's line; a stored name that names no skin of the
// line falls back to the line's first skin. Null when the line has no skins.
std::shared_ptr<SkinSO> EquippedSkin(const VehicleSO& vehicle, DataManager* data, const engine::SceneObject* context);

class VehicleSelector : public ZVBehaviour {
public:
    // The follow camera lives in the scene, outside the selector template: when none is authored,
    // the one on the Cam object is used.
    engine::Ref<engine::FollowCamera> vcam;

    const std::vector<engine::Ref<AVehicleController>>& vehicleInstances() const { return _vehicleInstances; }
    const std::vector<std::shared_ptr<VehicleSO>>& vehicleSOs() const { return _vehicleSOs; }
    AVehicleController* activeVehicle() const { return _activeVehicle.get(); }
    int activeCarIndex() const { return _activeCarIndex; }

    // Clones the vehicles (each hidden) and shows the one at the current index (0 when fresh).
    // Copies made ahead in `prepared` are taken instead of copying their templates now.
    void InitVehicles(std::vector<std::shared_ptr<VehicleSO>> vehicles, engine::PreparedCopies* prepared = nullptr);
    // Shows the vehicle at `index` (wrapped by one step at each end) and hands it the place and
    // motion of the one shown now, itself included.
    void SetVehicle(int index);

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;

private:
    int LoopCarousel(int index) const;
    void SetVCam();

    std::vector<engine::Ref<AVehicleController>> _vehicleInstances;
    std::vector<std::shared_ptr<VehicleSO>> _vehicleSOs;
    engine::Ref<AVehicleController> _activeVehicle;
    int _activeCarIndex = 0;
};

}  // namespace game

#pragma once
// The kit's no-connection notice: shown while the device has no network and ads are on.
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "services/base_manager.h"

namespace zorvan::kitbag {

class NoInternetManager : public BaseManager {
public:
    engine::Ref<engine::SceneObject> canvas;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    // Hides the notice when any network is reachable; otherwise shows it exactly when ads are on.
    void CheckInternet();
};

}  // namespace zorvan::kitbag

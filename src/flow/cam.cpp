#include "flow/cam.h"

#include "engine/reflection/type_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Cam, "Cam", engine::priority::kManager);

void Cam::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("zvCamera", zvCamera);
}

void Cam::OnCreate() {
    ZVBehaviour::OnCreate();
    set_cam(this);
}

}  // namespace game

/*
 * Switches the lift joint's motor in the frame update to match the player's action button; a
 * missing player or input counts as released. The joint is written only when its state differs
 * from the button's.
 */
#include "vehicles/fork_controller.h"

#include "engine/reflection/type_registry.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ForkController, "ForkController", engine::priority::kDefault);

void ForkController::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("liftJoint", liftJoint);
}

void ForkController::OnUpdate() {
    Player* p = player();
    PlayerInput* in = p ? p->playerInput.get() : nullptr;
    const bool lift = in && in->action1;
    if (engine::SliderJoint2D* joint = liftJoint.get(); joint && joint->useMotor() != lift) joint->SetUseMotor(lift);
}

}  // namespace game

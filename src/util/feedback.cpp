/*
 * Fetches the sound and vibration services through the hub afresh on each call and caches nothing,
 * so the answer follows the hub's current state.
 */
#include "util/feedback.h"

#include "base/zv_behaviour.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "services/zv_manager.h"

namespace game {

zorvan::kitbag::SoundManager* Sound() {
    zorvan::kitbag::ZVManager* hub = ZVBehaviour::ZVMANAGER.get();
    return hub ? hub->soundManager.get() : nullptr;
}

zorvan::kitbag::VibrationManager* Vibration() {
    zorvan::kitbag::ZVManager* hub = ZVBehaviour::ZVMANAGER.get();
    return hub ? hub->vibrationManager.get() : nullptr;
}

}  // namespace game

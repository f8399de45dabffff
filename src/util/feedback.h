#pragma once
// The hub's sound and vibration services for game code: null while the hub or the service is
// missing (tests without a hub), so every call site can stay one line.
namespace zorvan::kitbag {
class SoundManager;
class VibrationManager;
}  // namespace zorvan::kitbag

namespace game {

zorvan::kitbag::SoundManager* Sound();
zorvan::kitbag::VibrationManager* Vibration();

}  // namespace game

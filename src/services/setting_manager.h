#pragma once
// The kit's settings panel: sound effect, music and vibration switches, the version line and the
// close buttons. The home screen's settings button opens it with Show.
#include "engine/common/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "services/base_manager.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace zorvan::kitbag {

class SettingManager : public BaseManager {
public:
    static constexpr engine::Color COLOR_ON{1, 1, 1, 1};
    static constexpr engine::Color COLOR_OFF{0.7f, 0.7f, 0.7f, 1};

    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::Button> bClose, bCloseBlackBG, bDataPrivacy;
    engine::Ref<engine::Button> bSoundEffect, bSoundMusic, bVibration;
    engine::Ref<engine::SceneObject> panelBts;
    engine::Ref<engine::Button> bLang;
    engine::Ref<engine::Text> tVersion;
    engine::Ref<engine::Button> bVersion;
    // Game time of the last tap on the version line: a second tap within 0.3 s opens the ad
    // network's debug panel.
    float _versionLastClick = -1000;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;

    void Show();
    // Tints each offered switch with the player's stored choice.
    void UpdateIHM();
    // The look of a switch: its image COLOR_ON or COLOR_OFF, and of its children named "On" and
    // "Off" (a mark over its icon), when it has them, the one that tells its state.
    static void ShowSwitch(engine::Button* button, bool on);

private:
    void Hide();
    // The language button shows the current language's flag.
    void ShowFlag();
};

}  // namespace zorvan::kitbag

#pragma once
// A settings switch for a saved choice of the game's own (the ghost race, say): a tap flips the
// integer saved under `key` between 1 (on) and 0 (off), and the button shows the state the way
// the panel's other switches do (SettingManager::ShowSwitch). A key never saved reads
// `defaultValue`; any value but 0 counts as on.
#include <string>

#include "engine/scene/ref.h"
#include "services/base_manager.h"

namespace engine {
class Button;
}

namespace zorvan::kitbag {

class SettingSwitch : public BaseManager {
public:
    std::string key;
    int defaultValue = 1;
    engine::Ref<engine::Button> button;  // defaults to the one on this object

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

    bool isOn() const;
    void SetOn(bool on);
    void Flip() { SetOn(!isOn()); }

private:
    void ShowState();

    int _listener = 0;
};

}  // namespace zorvan::kitbag

#pragma once
// A tab of the skin shop: lists its line of skins when tapped (and at once when it is the tab
// selected first).
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "progression/skin_line_so.h"

namespace game {

class UIShop;

class UIShopTabButton : public ZVBehaviour {
public:
    std::shared_ptr<SkinLineSO> skinLine;
    engine::Ref<engine::Button> tabButton;
    bool firstSelected = false;
    // Shown while the shop lists this tab's line (a ring round the tab, under its picture).
    engine::Ref<engine::SceneObject> shownMark;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    engine::Ref<UIShop> _uiShop;
};

}  // namespace game

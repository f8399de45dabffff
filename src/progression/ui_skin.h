#pragma once
// One cell of the skin shop: the skin's icon on a button that selects it.
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "progression/skin_line_so.h"

namespace game {

class UIShop;

class UISkin : public ZVBehaviour {
public:
    engine::Ref<engine::Image> skinIcon;
    engine::Ref<engine::Button> bSkin;
    // Shown over the cell while the skin is not the player's (a lock), and under the icon while
    // it is the one the shop shows (a ring round the cell), so the mark never tints the picture.
    engine::Ref<engine::SceneObject> iLocked;
    engine::Ref<engine::SceneObject> iSelected;
    // The icon's colour while the skin is the player's, and while it is not (faded).
    engine::Color ownedIconColor = engine::Color::White();
    engine::Color lockedIconColor{1, 1, 1, 0.45f};

    const std::shared_ptr<SkinLineSO>& skinLine() const { return _skinLine; }
    const std::shared_ptr<SkinSO>& skin() const { return _skin; }
    void SetSkinUI(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin);
    // Shows the lock exactly while the player does not own the skin, and the selection mark while
    // the shop shows this skin.
    void RefreshLook();

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;

private:
    std::shared_ptr<SkinLineSO> _skinLine;
    std::shared_ptr<SkinSO> _skin;
    engine::Ref<UIShop> _uiShop;
};

}  // namespace game

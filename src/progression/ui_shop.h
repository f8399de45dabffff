#pragma once
// The skin shop: one tab per line of skins, a cell per skin, a look-only preview of the selected
// skin, and buttons to equip it, buy it with coins or unlock it through a rewarded ad. Equipping
// rebuilds the player's vehicles at once, so the new look shows in the running level. Shown with
// nothing selected yet, it selects the skin equipped in the line it lists, so its stage is never
// empty.
#include <memory>

#include "base/zv_behaviour.h"
#include "engine/resources/resources.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "progression/skin_line_so.h"

namespace game {

class UIShop : public ZVBehaviour {
public:
    engine::Ref<engine::SceneObject> tPreviewSpawn;  // the preview model is built under it
    engine::Ref<engine::RectTransform> content;  // holds the skin cells
    std::shared_ptr<engine::Prefab> uISkinTemplate;  // a cell, with UISkin on its root
    engine::Ref<engine::Button> bEquip;
    engine::Ref<engine::SceneObject> equippedHint;
    engine::Ref<engine::Button> bBuy;
    engine::Ref<engine::Button> bRewardBuy;
    engine::Ref<engine::Text> tmpPrice;

    const std::shared_ptr<SkinSO>& selectedSkin() const { return _selectedSkin; }
    const std::shared_ptr<SkinLineSO>& selectedSkinLine() const { return _selectedSkinLine; }
    // The line whose cells the shop lists now (the tab shown).
    const std::shared_ptr<SkinLineSO>& shownLine() const { return _shownLine; }
    engine::SceneObject* previewModel() const { return _previewModel.get(); }

    void UpdateContent(const std::shared_ptr<SkinLineSO>& skinLine);
    void SelectSkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin);
    void PreviewVehicleModel(const std::shared_ptr<engine::Prefab>& vehicleTemplate);
    void BuySkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin);
    void UnlockWithRewardSkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin);
    void UnlockSkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin);
    void EquipSkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin);

    void Reflect(engine::Reflector& r) override;
    void OnStart() override;
    void OnEnable() override;

private:
    void SelectEquippedWhenNoneIs();

    std::shared_ptr<SkinLineSO> _shownLine;
    std::shared_ptr<SkinSO> _selectedSkin;
    std::shared_ptr<SkinLineSO> _selectedSkinLine;
    engine::Ref<engine::SceneObject> _previewModel;
};

}  // namespace game

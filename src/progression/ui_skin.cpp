/*
 * Fills a shop cell with a skin, passes its clicks to the UIShop above it, and draws its lock,
 * tint and selection mark. The cell stores neither ownership nor selection: RefreshLook reads them
 * from the data manager and the shop, so it has to be called again after either changes.
 */
#include "progression/ui_skin.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "flow/data_manager.h"
#include "progression/ui_shop.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UISkin, "UISkin", engine::priority::kDefault);

void UISkin::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("skinIcon", skinIcon);
    r("bSkin", bSkin);
    r("iLocked", iLocked);
    r("iSelected", iSelected);
    r("ownedIconColor", ownedIconColor);
    r("lockedIconColor", lockedIconColor);
}

void UISkin::OnCreate() {
    ZVBehaviour::OnCreate();
    _uiShop = gameObject()->GetComponentInParent<UIShop>();
    if (!_uiShop) engine::Log::Error("UISkin: no UIShop among the cell's ancestors", gameObject());
}

void UISkin::OnStart() {
    engine::Button* button = bSkin.get();
    if (!button) {
        engine::Log::Error("UISkin: no bSkin button", gameObject());
        return;
    }
    // Reads the line and skin at the click, so one listener keeps working after SetSkinUI gives
    // the cell another skin.
    button->onClick.AddListener([this] {
        UIShop* shop = _uiShop.get();
        if (shop && _skin) shop->SelectSkin(_skinLine, _skin);
    });
}

void UISkin::SetSkinUI(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin) {
    _skinLine = skinLine;
    _skin = skin;
    if (engine::Image* icon = skinIcon.get()) icon->sprite = skin ? skin->skinIcon : nullptr;
    RefreshLook();
}

void UISkin::RefreshLook() {
    DataManager* data = dataManager();
    // With no data manager, line or skin the cell counts as not owned: locked and faded.
    const bool owned = data && _skinLine && _skin && data->IsUnlockedSkin(*_skinLine, *_skin);
    if (engine::SceneObject* lock = iLocked.get()) lock->SetActive(!owned);
    if (engine::Image* icon = skinIcon.get()) icon->color = owned ? ownedIconColor : lockedIconColor;
    if (engine::SceneObject* mark = iSelected.get()) {
        const UIShop* shop = _uiShop.get();
        // Without the _skin check an empty cell would match a shop with nothing selected.
        mark->SetActive(shop && _skin && shop->selectedSkin() == _skin);
    }
}

}  // namespace game

/*
 * Ties one shop tab to the UIShop above it in the scene tree: a tap asks that shop to list the
 * tab's line. The mark is not set by the tap but worked out from the shop's shown line in each
 * late update, so it also follows changes made elsewhere.
 */
#include "progression/ui_shop_tab_button.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "progression/ui_shop.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIShopTabButton, "UIShopTabButton", engine::priority::kDefault);

void UIShopTabButton::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("skinLine", skinLine);
    r("tabButton", tabButton);
    r("firstSelected", firstSelected);
    r("shownMark", shownMark);
}

void UIShopTabButton::OnCreate() {
    ZVBehaviour::OnCreate();
    _uiShop = gameObject()->GetComponentInParent<UIShop>();
    UIShop* shop = _uiShop.get();
    if (!shop) {
        engine::Log::Error("UIShopTabButton: no UIShop among the tab's ancestors", gameObject());
        return;
    }
    if (engine::Button* b = tabButton.get()) {
        engine::Ref<UIShopTabButton> self(this);
        b->onClick.AddListener([self] {
            UIShopTabButton* tab = self.get();
            if (UIShop* s = tab ? tab->_uiShop.get() : nullptr) s->UpdateContent(tab->skinLine);
        });
    } else {
        engine::Log::Error("UIShopTabButton: no tabButton", gameObject());
    }
    // Runs even when tabButton is missing, so the shop still gets its first list.
    if (firstSelected) shop->UpdateContent(skinLine);
}

void UIShopTabButton::OnLateUpdate() {
    engine::SceneObject* mark = shownMark.get();
    const UIShop* shop = _uiShop.get();
    // The null check keeps a tab without a line unmarked while the shop lists nothing, when two
    // nulls would compare equal.
    if (mark && shop) mark->SetActive(skinLine && shop->shownLine() == skinLine);
}

}  // namespace game

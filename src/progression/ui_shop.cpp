/*
 * Fills a list with one cell per skin of a line and keeps one skin selected, which decides the
 * preview model and the buttons on show. The buttons act on that selection: buying and the reward
 * path both end in UnlockSkin, which records ownership and then equips, and equipping stores the
 * choice and respawns the player's vehicle. Ownership and the equipped name are read from
 * DataManager and the balance from CoinModule at each selection, so SelectSkin must run again
 * after any of them changes.
 */
#include "progression/ui_shop.h"

#include <string>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "flow/data_manager.h"
#include "flow/game.h"
#include "flow/map.h"
#include "progression/coin_module.h"
#include "progression/ui_skin.h"
#include "services/ads_manager.h"
#include "services/zv_manager.h"
#include "util/extensions.h"
#include "vehicles/player.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UIShop, "UIShop", engine::priority::kDefault);

namespace {

void Show(engine::SceneObject* o, bool visible) {
    if (o) o->SetActive(visible);
}
// For a component reference the whole object that carries it is switched, not just the component.
template <class T> void Show(const engine::Ref<T>& c, bool visible) {
    if (T* t = c.get()) t->gameObject()->SetActive(visible);
}

}  // namespace

void UIShop::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("tPreviewSpawn", tPreviewSpawn);
    r("content", content);
    r("uISkinTemplate", uISkinTemplate);
    r("bEquip", bEquip);
    r("equippedHint", equippedHint);
    r("bBuy", bBuy);
    r("bRewardBuy", bRewardBuy);
    r("tmpPrice", tmpPrice);
}

void UIShop::OnStart() {
    auto wire = [this](const engine::Ref<engine::Button>& button,
                       void (UIShop::*step)(const std::shared_ptr<SkinLineSO>&, const std::shared_ptr<SkinSO>&)) {
        engine::Button* b = button.get();
        if (!b) {
            engine::Log::Error("UIShop: a shop button is missing", gameObject());
            return;
        }
        // The selection is read at the click, so one listener per button serves whichever skin is
        // selected then; a click before any selection does nothing.
        b->onClick.AddListener([this, step] {
            if (_selectedSkinLine && _selectedSkin) (this->*step)(_selectedSkinLine, _selectedSkin);
        });
    };
    wire(bBuy, &UIShop::BuySkin);
    wire(bRewardBuy, &UIShop::UnlockWithRewardSkin);
    wire(bEquip, &UIShop::EquipSkin);
}

void UIShop::OnEnable() {
    ZVBehaviour::OnEnable();
    SelectEquippedWhenNoneIs();
}

// Needs both a shown line and an active shop, which can come in either order, so OnEnable and
// UpdateContent both call it and the later one selects. Once a skin is selected it changes
// nothing, so a choice survives closing and reopening the shop.
void UIShop::SelectEquippedWhenNoneIs() {
    if (_selectedSkin || !_shownLine || !gameObject()->activeInHierarchy()) return;
    DataManager* data = dataManager();
    if (!data) return;
    const std::string equipped = data->GetSkin(*_shownLine);
    for (const auto& skin : _shownLine->skins)
        if (skin && skin->name == equipped) {
            SelectSkin(_shownLine, skin);
            return;
        }
}

void UIShop::UpdateContent(const std::shared_ptr<SkinLineSO>& skinLine) {
    engine::RectTransform* list = content.get();
    if (!list || !skinLine) {
        engine::Log::Error("UIShop: no content list or no skin line to show", gameObject());
        return;
    }
    engine::SceneObject* parent = list->gameObject();
    // Destroy takes effect at the end of the frame, so the child list doesn't shrink while it is
    // walked.
    for (const auto& child : parent->children()) scene()->Destroy(child.get());
    if (!uISkinTemplate || !uISkinTemplate->root) {
        engine::Log::Error("UIShop: no skin cell template", gameObject());
        return;
    }
    for (const auto& skin : skinLine->skins) {
        engine::SceneObject* cell = scene()->Instantiate(*uISkinTemplate->root, parent);
        UISkin* ui = cell ? cell->GetComponent<UISkin>() : nullptr;
        // Named after the skin, so scenarios and tools can tap a cell by path.
        if (cell && skin) cell->name = skin->name;
        if (ui) ui->SetSkinUI(skinLine, skin);
        else engine::Log::Error("UIShop: the skin cell template has no UISkin on its root", gameObject());
    }
    // Set before the call below, which returns at once without a shown line.
    _shownLine = skinLine;
    SelectEquippedWhenNoneIs();
}

// Redraws everything that depends on the selection. For a skin not owned at price 300 with 250
// coins, both ways to get it are shown, but the buy button can't be pressed and its price is light
// red; at exactly 300 coins it can.
void UIShop::SelectSkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin) {
    if (!skinLine || !skin) return;
    _selectedSkinLine = skinLine;
    _selectedSkin = skin;
    DataManager* data = dataManager();
    int coins = CoinModule::Total();
    bool owned = data && data->IsUnlockedSkin(*skinLine, *skin);
    // A skin's asset name is its identity, so the stored choice is compared by name.
    bool equipped = data && data->GetSkin(*skinLine) == skin->name;
    Show(bEquip, owned && !equipped);
    Show(equippedHint.get(), owned && equipped);
    Show(bBuy, !owned && !equipped);
    Show(bRewardBuy, !owned && !equipped);
    bool affordable = coins >= skin->price;
    if (engine::Button* buy = bBuy.get()) buy->interactable = affordable;
    if (engine::Text* price = tmpPrice.get()) {
        price->SetText(std::to_string(skin->price));
        // Short of coins the button turns slate: the price stays bright on it, in a light red.
        price->color = affordable ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0.47f, 0.45f, 1};
    }
    PreviewVehicleModel(skin->skinTemplate);
    // The cells tell which skin is shown and which are owned now.
    if (engine::RectTransform* list = content.get())
        for (const auto& cell : list->gameObject()->children())
            if (UISkin* ui = cell->GetComponent<UISkin>()) ui->RefreshLook();
}

// The old model goes first, so a null template leaves the preview empty.
void UIShop::PreviewVehicleModel(const std::shared_ptr<engine::Prefab>& vehicleTemplate) {
    // At once: a tab switch must not show two models for the rest of the frame.
    if (engine::SceneObject* old = _previewModel.get()) scene()->DestroyImmediate(old);
    _previewModel = nullptr;
    if (!vehicleTemplate || !vehicleTemplate->root) return;
    engine::SceneObject* spawn = tPreviewSpawn.get();
    if (!spawn) {
        engine::Log::Error("UIShop: no tPreviewSpawn for the preview model", gameObject());
        return;
    }
    _previewModel = Extensions::CloneModelRec(vehicleTemplate->root.get(), spawn);
}

void UIShop::BuySkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin) {
    if (!skinLine || !skin) return;
    // The balance is checked again here, independently of the button's state: 250 coins against a
    // price of 300 returns false and takes nothing, while 300 against 300 leaves 0 and unlocks.
    if (CoinModule::TryRemoveCoins(skin->price)) UnlockSkin(skinLine, skin);
}

void UIShop::UnlockWithRewardSkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin) {
    zorvan::kitbag::ZVManager* hub = zvManager();
    zorvan::kitbag::AdsManager* ads = hub ? hub->adsManager.get() : nullptr;
    // The callback may run after the shop is gone, hence the handle. It also holds its own copies
    // of the line and skin: the parameters refer to the selection members, which change if another
    // cell is selected before the ad ends.
    engine::Ref<UIShop> self(this);
    // The skin is given whatever the ad's outcome, also when none was ready: the publisher's choice.
    auto give = [self, skinLine, skin](bool /*earned*/) {
        if (UIShop* shop = self.get()) shop->UnlockSkin(skinLine, skin);
    };
    if (ads) ads->ShowRewarded(give);
    else give(false);
}

// Takes no coins: BuySkin has already paid, and the reward path is free. Ownership is recorded
// before equipping because SelectSkin reads it to choose the buttons; the other way round, the
// skin would still be offered for sale.
void UIShop::UnlockSkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin) {
    if (!skinLine || !skin) return;
    if (DataManager* data = dataManager()) data->UnlockSkin(*skinLine, *skin);
    EquipSkin(skinLine, skin);
    SelectSkin(skinLine, skin);
}

// The choice is stored first, so that SelectSkin finds the skin equipped and swaps the equip
// button for the hint. The respawn comes last, after the new skin is stored and the player reset;
// with no game or map it is skipped and the stored choice remains.
void UIShop::EquipSkin(const std::shared_ptr<SkinLineSO>& skinLine, const std::shared_ptr<SkinSO>& skin) {
    if (!skinLine || !skin) return;
    if (DataManager* data = dataManager()) data->SetSkin(*skinLine, *skin);
    SelectSkin(skinLine, skin);
    if (Player* p = player()) p->Reset();
    Game* g = game();
    if (Map* m = g ? g->map() : nullptr) m->RespawnPlayer();
}

}  // namespace game

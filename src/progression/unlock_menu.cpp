/*
 * Plays the unlock gauge each time the menu is enabled: it picks an entry, draws the filling of
 * the level before, slides the cover away and then animates up to the current level. The index
 * chosen in SetUpFillCar is what the percentages, the saving and the ad reward all work on, so it
 * must be set before them. Unlock flags and the skipped-level credit live in the save store; the
 * flags in dataFills are copies.
 */
#include "progression/unlock_menu.h"

#include <algorithm>

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/save_store.h"
#include "engine/tween/tweens.h"
#include "flow/data_manager.h"
#include "flow/game.h"
#include "screens/menu_win.h"
#include "services/ads_manager.h"
#include "services/zv_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UnlockMenu, "UnlockMenu", engine::priority::kDefault);

namespace {

std::string PercentText(int percent) { return std::to_string(percent) + "%"; }

}  // namespace

void DataFill::Reflect(engine::Reflector& r) {
    r("unlockName", unlockName);
    r("minLevel", minLevel);
    r("maxLevel", maxLevel);
    r("fillSprite", fillSprite);
    r("unlocked", unlocked);
}

void UnlockMenu::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("timeToFill", timeToFill);
    r("timeToDrop", timeToDrop);
    r("_easeDrop", _easeDrop);
    r("_easeFill", _easeFill);
    r("_rtMoveScreen", _rtMoveScreen);
    r("_percentText", _percentText);
    r("_shadowImg", _shadowImg);
    r("_fillerImg", _fillerImg);
    r("_barFill", _barFill);
    r("_bReward", _bReward);
    r("dataFills", dataFills);
    r.Op("RewardUnlock", [this] { RewardUnlock(); });
    r.Op("AbAllUnlockHelicoChange", [this] { AbAllUnlockHelicoChange(); });
}

// The key is built from the entry's name, so renaming an entry loses its stored unlock.
std::string UnlockMenu::PrefUnlockString(const DataFill& entry) { return "UnlockedObj" + entry.unlockName; }

int UnlockMenu::Level() const {
    DataManager* data = dataManager();
    return data ? data->GetLevel() : DataManager::DEFAULT_LEVEL;
}

int UnlockMenu::Skipped() { return engine::SaveStore::Current().GetInt(SKIPPED_LEVEL, 0); }

const DataFill* UnlockMenu::currentDataFill() const {
    if (_currentDataFill < 0 || static_cast<size_t>(_currentDataFill) >= dataFills.size()) return nullptr;
    return &dataFills[static_cast<size_t>(_currentDataFill)];
}

void UnlockMenu::RefreshDatas() {
    const engine::SaveStore& store = engine::SaveStore::Current();
    for (DataFill& d : dataFills) d.unlocked = store.GetInt(PrefUnlockString(d), 0) == 1;
}

const DataFill* UnlockMenu::GetFillData() {
    // The win screen asks before the gauge has ever been active; the stored flags must count
    // already, or a vehicle unlocked in an earlier run would be offered again.
    RefreshDatas();
    // The lower bound is excluded and the upper included: for 3 to 6, counts 4, 5 and 6 match.
    // Ranges that share a bound, such as 3 to 6 and 6 to 10, therefore never both match. The loop
    // does not stop at a match, so a later entry wins over an earlier one.
    int c = Level() + Skipped();
    const DataFill* candidate = nullptr;
    for (const DataFill& d : dataFills)
        if (!d.unlocked && d.minLevel < c && c <= d.maxLevel) candidate = &d;
    return candidate;
}

// For a range of 3 to 6 with no credit, level 5 gives (5 - 3) / 3, about 0.67. Counts outside the
// range are held to 0 or 1, and an empty range gives 0 instead of dividing by zero.
float UnlockMenu::GetPercent(int level) const {
    const DataFill* d = currentDataFill();
    if (!d) return 0;
    float min = static_cast<float>(d->minLevel), max = static_cast<float>(d->maxLevel);
    if (min == max) return 0;
    float x = (static_cast<float>(level + Skipped()) - min) / (max - min);
    return x < 0 ? 0 : std::min(x, 1.0f);
}

// The gauge is prepared while the cover is back in place, and FillCar waits for the cover's move
// to end. Without a cover the filling starts at once, since FillCar is also what brings the
// buttons back.
void UnlockMenu::OnEnable() {
    SetUpPanel();
    SetUpFillCar();
    engine::RectTransform* cover = _rtMoveScreen.get();
    if (!cover) {
        engine::Log::Error("UnlockMenu: no _rtMoveScreen", gameObject());
        FillCar();
        return;
    }
    engine::Ref<UnlockMenu> self(this);
    engine::Tweens::To(
        this, [cover] { return cover->anchoredPosition.y; }, [cover](float y) { cover->anchoredPosition.y = y; },
        -3500.0f, timeToDrop)
        ->SetEase(_easeDrop)
        .OnComplete([self] {
            if (UnlockMenu* m = self.get()) m->FillCar();
        });
}

void UnlockMenu::OnStart() {
    RefreshDatas();
    if (engine::Button* reward = _bReward.get()) reward->onClick.AddListener([this] { RewardUnlock(); });
    else engine::Log::Error("UnlockMenu: no _bReward button", gameObject());
}

// The drop, fill and counter tweens are all started with this as their owner, so one call covers
// them.
void UnlockMenu::OnDisable() { engine::Tweens::Kill(this); }

void UnlockMenu::ShowNext(bool visible) {
    Game* g = game();
    MenuWin* win = g ? g->menuWin.get() : nullptr;
    if (engine::Button* next = win ? win->bNext.get() : nullptr) next->gameObject()->SetActive(visible);
}

// Both buttons stay hidden until FillCar's delayed callback, so neither can be pressed during the
// filling.
void UnlockMenu::SetUpPanel() {
    if (engine::Button* reward = _bReward.get()) reward->gameObject()->SetActive(false);
    ShowNext(false);
    if (engine::RectTransform* cover = _rtMoveScreen.get()) cover->anchoredPosition = {0, 0};
}

void UnlockMenu::SetUpFillCar() {
    const DataFill* found = GetFillData();
    // GetFillData returns a pointer into dataFills, so the subtraction gives its index; -1 makes
    // GetPercent return 0.
    _currentDataFill = found ? static_cast<int>(found - dataFills.data()) : -1;
    std::shared_ptr<engine::Sprite> sprite = found ? found->fillSprite : nullptr;
    if (engine::Image* shadow = _shadowImg.get()) shadow->sprite = sprite;
    // Starts from the level before, so that FillCar has a step to show.
    float percent = GetPercent(Level() - 1);
    if (engine::Image* filler = _fillerImg.get()) filler->sprite = sprite;
    SetFill(percent);
    if (engine::Text* t = _percentText.get()) t->SetText(PercentText(static_cast<int>(percent * 100.0f)));
}

void UnlockMenu::FillCar() {
    int level = Level();
    float previous = GetPercent(level - 1) * 100.0f;
    float next = GetPercent(level) * 100.0f;
    DoFillImage(next);
    DoUpPercent(previous, next);
    // The exact comparison holds because GetPercent caps at 1.0f, and a count equal to maxLevel
    // divides a number by itself.
    bool full = next == 100.0f;
    // Stored before the animation runs, so leaving during it does not lose the unlock.
    if (full) SaveUnlockData();
    InvokeCallback(timeToFill, [this, full] {
        ShowNext(true);
        if (engine::Button* reward = _bReward.get()) reward->gameObject()->SetActive(!full);
    });
}

// SetFill writes the same amount to both parts, so the bar can stand in when there is no
// silhouette.
float UnlockMenu::Fill() const {
    if (const engine::Image* filler = _fillerImg.get()) return filler->fillAmount;
    if (const engine::RectTransform* bar = _barFill.get()) return bar->anchorMax.x;
    return 0;
}

void UnlockMenu::SetFill(float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (engine::Image* filler = _fillerImg.get()) filler->SetFillAmount(amount);
    if (engine::RectTransform* bar = _barFill.get()) bar->anchorMax.x = amount;
}

// Takes a percentage, 0 to 100, and starts from whatever the gauge shows now, so it can also take
// over from a partly filled one.
void UnlockMenu::DoFillImage(float next) {
    if (!_fillerImg && !_barFill) return;
    engine::Ref<UnlockMenu> self(this);
    engine::Tweens::Fill(
        this, [self] { return self ? self->Fill() : 0.0f; },
        [self](float v) {
            if (UnlockMenu* m = self.get()) m->SetFill(v);
        },
        next / 100.0f, timeToFill)
        ->SetEase(_easeFill);
}

// Shares the gauge's duration and easing so the number keeps step with it. Percentages are cut to
// whole numbers, as in SetUpFillCar: 66.7 starts at 66.
void UnlockMenu::DoUpPercent(float currentPercent, float nextPercent) {
    engine::Ref<engine::Text> label = _percentText;
    engine::Tweens::Counter(this, static_cast<int>(currentPercent), static_cast<int>(nextPercent), timeToFill,
                            [label](int v) {
                                if (label) label->SetText(PercentText(v));
                            })
        ->SetEase(_easeFill);
}

void UnlockMenu::SaveUnlockData() {
    DataFill* d = _currentDataFill >= 0 && static_cast<size_t>(_currentDataFill) < dataFills.size()
        ? &dataFills[static_cast<size_t>(_currentDataFill)]
        : nullptr;
    if (!d) return;
    // The copy is updated along with the store, so OnRewardResult refuses this entry from now on.
    d->unlocked = true;
    engine::SaveStore::Current().SetInt(PrefUnlockString(*d), 1);
    engine::SaveStore::Current().RequestFlushOfShown();  // the unlock is shown at once
}

void UnlockMenu::RewardUnlock() {
    zorvan::kitbag::ZVManager* hub = zvManager();
    zorvan::kitbag::AdsManager* ads = hub ? hub->adsManager.get() : nullptr;
    if (!ads) {
        engine::Log::Warning("UnlockMenu: no advertising manager; no reward", gameObject());
        return;
    }
    // The ad's result comes through a callback, so the menu is looked up again then and the result
    // dropped if it is gone.
    engine::Ref<UnlockMenu> self(this);
    ads->ShowRewarded([self](bool earned) {
        if (UnlockMenu* m = self.get()) m->OnRewardResult(earned);
    });
}

void UnlockMenu::OnRewardResult(bool earned) {
    const DataFill* d = currentDataFill();
    // An entry already unlocked is refused, so a second result cannot add credit again.
    if (!earned || !d || d->unlocked) return;
    DoFillImage(100);
    DoUpPercent(Fill() * 100.0f, 100);
    InvokeCallback(timeToFill, [this] {
        if (engine::Button* reward = _bReward.get()) reward->gameObject()->SetActive(false);
    });
    // The credit that brings the progress count to the entry's max: the next entry's gauge
    // continues from there (crediting S again on top would skip a level per earlier ad unlock).
    int level = Level();
    // At level 4 with a maxLevel of 6 the credit becomes 2, making the count 6. If the next entry
    // runs from 6 to 10, level 5 then counts as 7 and shows 25 %. Taking the larger value means
    // the stored credit never shrinks.
    engine::SaveStore::Current().SetInt(SKIPPED_LEVEL, std::max(Skipped(), d->maxLevel - level));
    SaveUnlockData();
}

// Changes the first entry of that name only. GetPercent uses the new range from its next call, but
// which entry is shown is not chosen again until the menu is next enabled.
void UnlockMenu::AbAllUnlockHelicoChange() {
    for (DataFill& d : dataFills) {
        if (d.unlockName != "Helicopter") continue;
        d.minLevel = 1;
        d.maxLevel = 50;
        return;
    }
}

}  // namespace game

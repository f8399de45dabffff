#pragma once
// The vehicle unlock gauge of the win screen: the silhouette of the next vehicle to earn, filled
// one step per won level, with a bar under it that fills alike; at 100 % the vehicle is unlocked
// for good. Until then a rewarded ad
// fills and unlocks it at once. Progress counts C = level + "SkippedLevel".
#include <memory>
#include <string>
#include <vector>

#include "base/zv_behaviour.h"
#include "engine/render/sprite.h"
#include "engine/scene/ref.h"
#include "engine/tween/easing.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

// One vehicle the gauge can unlock; its range of progress counts is (minLevel, maxLevel].
struct DataFill {
    std::string unlockName;  // the vehicle description's name, suffix of its "UnlockedObj" key
    int minLevel = 0;  // empty gauge
    int maxLevel = 0;  // full gauge
    std::shared_ptr<engine::Sprite> fillSprite;  // the vehicle's silhouette
    bool unlocked = false;  // run-time copy of the stored flag

    void Reflect(engine::Reflector& r);
};

class UnlockMenu : public ZVBehaviour {
public:
    static constexpr const char* SKIPPED_LEVEL = "SkippedLevel";

    float timeToFill = 1;
    float timeToDrop = 1;
    engine::Ease _easeDrop = engine::Ease::Linear;
    engine::Ease _easeFill = engine::Ease::Linear;
    engine::Ref<engine::RectTransform> _rtMoveScreen;
    engine::Ref<engine::Text> _percentText;
    engine::Ref<engine::Image> _shadowImg;
    engine::Ref<engine::Image> _fillerImg;
    // The bar's filling: its right edge (anchorMax.x) follows the silhouette's fill amount.
    engine::Ref<engine::RectTransform> _barFill;
    engine::Ref<engine::Button> _bReward;
    std::vector<DataFill> dataFills;

    // The entry the gauge shows now: the last one in array order, not unlocked, whose range holds
    // the progress count; null when none.
    const DataFill* GetFillData();
    // The current entry's filling for `level`, 0 to 1.
    float GetPercent(int level) const;
    void RewardUnlock();
    // What the rewarded ad's result does (public so that tests can play both outcomes).
    void OnRewardResult(bool earned);
    // Moves the "Helicopter" entry's range to 1..50 (reached from scene wiring; not stored).
    void AbAllUnlockHelicoChange();
    static std::string PrefUnlockString(const DataFill& entry);

    const DataFill* currentDataFill() const;

    void Reflect(engine::Reflector& r) override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

private:
    void RefreshDatas();
    void SetUpPanel();
    void SetUpFillCar();
    void FillCar();
    void DoFillImage(float next);
    // The gauge's filling, 0 to 1: the silhouette's fill amount and the bar's length.
    float Fill() const;
    void SetFill(float amount);
    void DoUpPercent(float currentPercent, float nextPercent);
    void SaveUnlockData();
    int Level() const;
    static int Skipped();
    void ShowNext(bool visible);

    int _currentDataFill = -1;  // index into dataFills
};

}  // namespace game

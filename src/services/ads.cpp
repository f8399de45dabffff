#include "services/ads.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "services/utils_ads.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(Ads, "Ads", engine::priority::kService);

engine::Ref<Ads> BaseManager::CROSSPROMO;

void Ads::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("utilsAds", utilsAds);
    r("videoPlayer", videoPlayer);
    r("view", view);
    r("nameGame", nameGame);
    r("button", button);
}

void Ads::OnCreate() {
    CROSSPROMO = this;
    // The layout writes the local position from the anchored one (and would read a move of the
    // transform as a second offset), so the rectangle alone is moved, here and in Play.
    if (engine::Button* b = button.get())
        if (auto* rect = b->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {-kHiddenOffset, 0};
}

void Ads::OnDestroy() {
    if (CROSSPROMO.get() == this) CROSSPROMO.Reset();
    BaseManager::OnDestroy();
}

void Ads::Play() {
    if (engine::Button* b = button.get())
        if (auto* rect = b->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0, 0};
    UtilsAds* reporter = utilsAds.get();
    if (!reporter && zvManager()) reporter = zvManager()->utilsAds.get();
    if (reporter) reporter->DisplayAd();
    if (engine::SceneObject* video = videoPlayer.get()) video->SetActive(true);
    _willShow = false;
    _needRequesting = true;
}

}  // namespace zorvan::kitbag

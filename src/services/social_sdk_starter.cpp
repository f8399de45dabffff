/*
 * Starts the social SDK with the configured application id, or only activates it when it is
 * already running. The SDK then reports through OnGameShown whether the game is visible, and game
 * time is frozen and restored accordingly.
 */
#include "services/social_sdk_starter.h"

#include "engine/common/log.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "sdk/social_sdk.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(SocialSdkStarter, "SocialSdkStarter", engine::priority::kService);

void SocialSdkStarter::OnCreate() {
    ZVManager* hub = zvManager();
    if (hub) hub->socialManager = this;
    const ZVConfig* config = hub ? hub->zvConfig.get() : nullptr;
    if (!config || config->socialAppId.empty()) {
        ZVConfig::LogWarning("[Facebook] not init");
        return;
    }
    sdk::SocialSdk& social = sdk::SocialSdk::Get();
    // The SDK object is reached through Get and not owned here, so it may already be initialized.
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    engine::Ref<SocialSdkStarter> self = this;
    social.Init(
        config->socialAppId,
        [](bool ok) {
            if (ok) sdk::SocialSdk::Get().ActivateApp();
            else engine::Log::Error("Failed to Initialize the Facebook SDK");
        },
        [self](bool shown) {
            if (SocialSdkStarter* s = self.get()) s->OnGameShown(shown);
        });
}

void SocialSdkStarter::OnGameShown(bool shown) {
    engine::Time& time = scene()->time;
    // _covered makes repeated reports harmless: a second "hidden" would otherwise save the 0 set
    // by the first, and the game would stay frozen. A scale of 0.5 is saved, replaced by 0 and
    // later put back.
    if (!shown && !_covered) {
        // What the scale was, not 1: the game may already be frozen under a full-screen ad.
        _savedTimeScale = time.timeScale;
        _covered = true;
        time.timeScale = 0;
    } else if (shown && _covered) {
        _covered = false;
        time.timeScale = _savedTimeScale;
    }
}

}  // namespace zorvan::kitbag

/*
 * Connects the game to the SDK's shared rating prompt. OnStart configures that prompt from the
 * kit's configuration, and Show opens it in the current scene. OnGameFinished is the route for a
 * completed level and goes through Show without force. Reflect also exposes both calls as named
 * operations.
 */
#include "services/rate_manager.h"

#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "sdk/rating_prompt.h"
#include "services/i18n_manager.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(RateManager, "RateManager", engine::priority::kService);

void RateManager::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r.Op("OnGameFinished", [this](bool levelComplete) { OnGameFinished(levelComplete); });
    r.Op("Show", [this](bool force) { Show(force); });
}

void RateManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->rateManager = this;
}

void RateManager::OnStart() {
    const ZVManager* hub = zvManager();
    const ZVConfig* config = hub ? hub->zvConfig.get() : nullptr;
    if (config && config->RateBoxShow) sdk::RatingPrompt::Get().Configure(config->storePage, config->GetAndroidId());
}

bool RateManager::IsShow() const { return sdk::RatingPrompt::Get().IsShown(); }

void RateManager::Show(bool force) {
    sdk::RatingPrompt::Texts texts;
    // The English phrases are the translation keys, so a language lacking one shows the phrase
    // itself. Without the localisation service the texts keep their defaults.
    if (const ZVManager* hub = zvManager(); hub && hub->i18nManager) {
        texts.title = hub->i18nManager->GetString("ENJOYING THE GAME?");
        texts.rate = hub->i18nManager->GetString("RATE");
        texts.notNow = hub->i18nManager->GetString("NOT NOW");
    }
    sdk::RatingPrompt::Get().Show(*scene(), force, texts);
}

void RateManager::OnGameFinished(bool levelComplete) {
    const ZVManager* hub = zvManager();
    if (levelComplete && hub && hub->zvConfig && hub->zvConfig->RateBoxShow) Show(false);
}

}  // namespace zorvan::kitbag

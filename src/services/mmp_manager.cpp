/*
 * Passes the kit's attribution calls on to the wrappers that the configuration enables. OnCreate
 * builds the list of wrappers, and Init later activates and starts them and raises OnMmpsInit;
 * events and consent go to the same list. TenjinManager also fills a record of the install's
 * origin from a deeplink callback, and GetAttributionRecord hands out a copy of it.
 */
#include "services/mmp_manager.h"

#include <cctype>

#include "engine/platform/device_info.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/secrets.h"
#include "services/zv_config.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(MmpManager, "MmpManager", engine::priority::kService);
ENGINE_REGISTER_COMPONENT(AdjustManager, "AdjustManager", engine::priority::kService);
ENGINE_REGISTER_COMPONENT(TenjinManager, "TenjinManager", engine::priority::kService);

void MmpManager::Reflect(engine::Reflector& r) {
    BaseManager::Reflect(r);
    r("adjustManager", adjustManager);
    r("tenjinManager", tenjinManager);
}

void MmpManager::OnCreate() {
    ZVManager* hub = zvManager();
    if (!hub) return;
    hub->mmpManager = this;
    const ZVConfig* config = hub->zvConfig.get();
    if (!config) return;
    // A wrapper needs both its flag and its reference to be listed; otherwise it gets no Init,
    // event or consent from here. The list is built only in OnCreate, so a flag changed later has
    // no effect.
    if (config->MmpAdjust && adjustManager) _mmps.emplace_back(adjustManager.get());
    if (config->MmpTenjin && tenjinManager) _mmps.emplace_back(tenjinManager.get());
}

void MmpManager::Init() {
    for (auto& ref : _mmps)
        if (MmpBaseManager* m = ref.get()) {
            m->gameObject()->SetActive(true);
            m->Init();
        }
    // Set before the event, so listeners already see initialised() as true. It means that Init has
    // run, not that a service started: it is also set with an empty list or when a wrapper
    // returned early for want of its key.
    _initialised = true;
    OnMmpsInit.Invoke();
}

void MmpManager::SendEvent(const std::string& eventName) {
    for (auto& ref : _mmps)
        if (MmpBaseManager* m = ref.get()) m->SendEvent(eventName);
}

void MmpManager::SetConsent(bool consent) {
    for (auto& ref : _mmps)
        if (MmpBaseManager* m = ref.get()) m->SetConsent(consent);
}

AttributionRecord MmpManager::GetAttributionRecord() const {
    const TenjinManager* tenjin = tenjinManager.get();
    return tenjin ? tenjin->record() : AttributionRecord{};
}

void AdjustManager::Init() {
    ZVManager* hub = zvManager();
    const ZVConfig* config = hub ? hub->zvConfig.get() : nullptr;
    if (!config || config->adjustAppToken.empty()) {
        ZVConfig::LogWarning("[ADJUST] you active adjust but you forget the AppToken");
        return;
    }
    _service->Start(config->adjustAppToken, engine::DeviceInfo::DeviceIdentifier());
}

void TenjinManager::Init() {
    ZVManager* hub = zvManager();
    const ZVConfig* config = hub ? hub->zvConfig.get() : nullptr;
    std::string key = config ? engine::Secrets::Get(config->tenjinApiKeySetting) : std::string();
    if (key.empty()) {
        // The key is a secret held by the machine, not the repository: name the setting, never a value.
        ZVConfig::LogWarning("[TENJIN] no API key: set " + (config ? config->tenjinApiKeySetting : std::string("it")) +
                             " in the machine configuration");
        return;
    }
    // The callback may be called after this component is gone, so it holds a reference it can
    // check rather than a bare `this`.
    engine::Ref<TenjinManager> self = this;
    // Registered before Start, so that a deeplink reported during the start already finds its
    // handler.
    _service->OnDeferredDeeplink([self](const sdk::AttributionService::DeeplinkData& data) {
        if (TenjinManager* m = self.get()) m->ReadDeeplink(data);
    });
    _service->Start(key, engine::DeviceInfo::DeviceIdentifier());
}

void TenjinManager::OnPause(bool paused) {
    if (!paused) _service->Connect();
}

// Keys missing from `data` leave their fields as they were, so a later call overlays the earlier
// one: campaign_id "A" followed by a call with only site_id keeps "A".
void TenjinManager::ReadDeeplink(const sdk::AttributionService::DeeplinkData& data) {
    _record.is_init = true;
    auto text = [&data](const char* key, std::string& field) {
        if (auto it = data.find(key); it != data.end()) field = it->second;
    };
    auto flag = [&data](const char* key, bool& field) {
        if (auto it = data.find(key); it != data.end()) {
            std::string lower = it->second;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Case is ignored, so "True" sets the flag; other present values, such as "1" or an
            // empty text, clear it.
            field = lower == "true";
        }
    };
    text("advertising_id", _record.advertising_id);
    text("ad_network", _record.ad_network);
    text("campaign_id", _record.campaign_id);
    text("campaign_name", _record.campaign_name);
    text("site_id", _record.site_id);
    text("referrer", _record.referrer);
    text("deferred_deeplink_url", _record.deferred_deeplink_url);
    flag("clicked_tenjin_link", _record.clicked_tenjin_link);
    flag("is_first_session", _record.is_first_session);
}

}  // namespace zorvan::kitbag

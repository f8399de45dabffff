#include "services/mmp_manager.h"

#include "engine/platform/device_info.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/secrets.h"
#include "engine/reflection/type_registry.h"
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
    if (config->MmpAdjust && adjustManager) _mmps.emplace_back(adjustManager.get());
    if (config->MmpTenjin && tenjinManager) _mmps.emplace_back(tenjinManager.get());
}

void MmpManager::Init() {
    for (auto& ref : _mmps)
        if (MmpBaseManager* m = ref.get()) {
            m->gameObject()->SetActive(true);
            m->Init();
        }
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
    _service->Start(key, engine::DeviceInfo::DeviceIdentifier());
}

}  // namespace zorvan::kitbag

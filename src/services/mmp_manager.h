#pragma once
// The attribution services of the kit: starts the enabled wrappers once the ad SDK is up and
// forwards events and consent to them.
#include <string>
#include <vector>

#include "engine/common/event.h"
#include "services/mmp_base_manager.h"

namespace zorvan::kitbag {

class MmpManager : public BaseManager {
public:
    engine::Event<> OnMmpsInit;
    engine::Ref<AdjustManager> adjustManager;
    engine::Ref<TenjinManager> tenjinManager;

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;

    void Init();
    void SendEvent(const std::string& eventName);
    void SetConsent(bool consent);
    bool initialised() const { return _initialised; }
    // The second service's attribution record (empty when it is not on the hub).
    AttributionRecord GetAttributionRecord() const;

private:
    std::vector<engine::Ref<MmpBaseManager>> _mmps;
    bool _initialised = false;
};

}  // namespace zorvan::kitbag

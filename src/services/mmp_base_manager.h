#pragma once
// Base of the attribution service wrappers on the hub: each wraps one outside service.
#include <memory>
#include <string>

#include "sdk/attribution_service.h"
#include "services/base_manager.h"

namespace zorvan::kitbag {

class MmpBaseManager : public BaseManager {
public:
    virtual void Init() {}
    virtual void SendEvent(const std::string& /*eventName*/) {}
    virtual void SetConsent(bool /*consent*/) {}
    // The outside service behind this wrapper (a recorder in this build).
    sdk::AttributionService& service() { return *_service; }

protected:
    explicit MmpBaseManager(std::string serviceName)
        : _service(std::make_shared<sdk::AttributionService>(std::move(serviceName))) {}
    std::shared_ptr<sdk::AttributionService> _service;
};

// First service: started with the configuration's app token; it sends no events of ours.
class AdjustManager : public MmpBaseManager {
public:
    AdjustManager() : MmpBaseManager("adjust") {}
    void Init() override;
};

// What the second service tells of the install's origin (the analytics session carries it).
struct AttributionRecord {
    bool is_init = false;
    std::string advertising_id, ad_network, campaign_id, campaign_name, site_id, referrer, deferred_deeplink_url;
    bool clicked_tenjin_link = false;
    bool is_first_session = false;
};

// Second service: started with the kit's API key (a machine setting), sends events, takes consent,
// reconnects when the game comes back to the front and fills the attribution record.
class TenjinManager : public MmpBaseManager {
public:
    TenjinManager() : MmpBaseManager("tenjin") {}
    void Init() override;
    void OnPause(bool paused) override;
    const AttributionRecord& record() const { return _record; }
    void SendEvent(const std::string& eventName) override { _service->SendEvent(eventName); }
    void SetConsent(bool consent) override { _service->SetConsent(consent); }

private:
    void ReadDeeplink(const sdk::AttributionService::DeeplinkData& data);
    AttributionRecord _record;
};

}  // namespace zorvan::kitbag

#pragma once
// An outside attribution service. This build records what the kit sends it; a phone build
// installs the vendor's SDK behind the same interface.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/common/event.h"

namespace sdk {

class AttributionService {
public:
    explicit AttributionService(std::string name) : _name(std::move(name)) {}
    virtual ~AttributionService() = default;

    const std::string& name() const { return _name; }
    // `key` is the service's app token or API key: used, never logged or recorded.
    virtual void Start(const std::string& key, const std::string& deviceKey);
    virtual void SendEvent(const std::string& eventName);
    virtual void SetConsent(bool consent);
    // Opens a session again (the application came back to the front); a started service only.
    virtual void Connect();

    // The install's deferred deep-link data, answered once per connection to a listener. The
    // recorder answers with what `SetDeferredDeeplink` gave it (nothing by default).
    using DeeplinkData = std::map<std::string, std::string>;
    void OnDeferredDeeplink(std::function<void(const DeeplinkData&)> listener) {
        _deeplinkListener = std::move(listener);
    }
    void SetDeferredDeeplink(DeeplinkData data) { _deeplink = std::move(data); }
    int connections() const { return _connections; }

    bool started() const { return _started; }
    bool consent() const { return _consent; }
    const std::vector<std::string>& sentEvents() const { return _sent; }
    // Every event any recorder sent, with the service's name (the run journal listens).
    static engine::Event<const std::string& /*service*/, const std::string& /*event*/>& OnAnyEvent();

private:
    std::string _name;
    bool _started = false;
    bool _consent = false;
    std::vector<std::string> _sent;
    int _connections = 0;
    DeeplinkData _deeplink;
    std::function<void(const DeeplinkData&)> _deeplinkListener;
};

}  // namespace sdk

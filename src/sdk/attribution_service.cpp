/*
 * Records the sessions and events given to an attribution service, ignoring both until Start has
 * run, and relays each event through one process-wide event.
 */
#include "sdk/attribution_service.h"

namespace sdk {

void AttributionService::Start(const std::string& /*key*/, const std::string& /*deviceKey*/) {
    _started = true;
    Connect();
}

void AttributionService::Connect() {
    if (!_started) return;
    ++_connections;
    // Runs on every connection, Start's included, so listener and data must be set before
    // connecting.
    if (_deeplinkListener && !_deeplink.empty()) _deeplinkListener(_deeplink);
}

void AttributionService::SendEvent(const std::string& eventName) {
    // A service that never started has no session to send to.
    if (!_started) return;
    _sent.push_back(eventName);
    OnAnyEvent().Invoke(_name, eventName);
}

void AttributionService::SetConsent(bool consent) { _consent = consent; }

engine::Event<const std::string&, const std::string&>& AttributionService::OnAnyEvent() {
    static engine::Event<const std::string&, const std::string&> event;
    return event;
}

}  // namespace sdk

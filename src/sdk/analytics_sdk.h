#pragma once
// The analytics SDK the kit logs named events to. This build records them (tests and the run
// journal read the record); a phone build installs the vendor's SDK behind the same interface.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/common/event.h"

namespace sdk {

struct AnalyticsEvent {
    std::string name;
    nlohmann::ordered_json params;  // an object, in the order given; empty for events without parameters
};

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;
    virtual void LogEvent(const std::string& name,
                          const nlohmann::ordered_json& params = nlohmann::ordered_json::object()) = 0;
    // Checks that what the SDK needs on the device is there; `done` hears whether it is.
    virtual void CheckDependencies(std::function<void(bool available)> done) { done(true); }
    // Collection is off until the game switches it on.
    virtual void SetCollectionEnabled(bool enabled) { _collecting = enabled; }
    bool collecting() const { return _collecting; }

    // The installed SDK (a recorder unless something else was installed).
    static AnalyticsSdk& Get();
    static void Install(std::unique_ptr<AnalyticsSdk> sdk);

private:
    bool _collecting = false;
};

// Keeps every event in order and tells listeners (the run journal) about each one.
class AnalyticsRecorder : public AnalyticsSdk {
public:
    void LogEvent(const std::string& name,
                  const nlohmann::ordered_json& params = nlohmann::ordered_json::object()) override;
    const std::vector<AnalyticsEvent>& events() const { return _events; }
    int Count(const std::string& name) const;
    void Clear() { _events.clear(); }
    engine::Event<const AnalyticsEvent&> onEvent;

    // The recorder when it is the installed SDK, else null.
    static AnalyticsRecorder* Installed();

private:
    std::vector<AnalyticsEvent> _events;
};

}  // namespace sdk

/*
 * Holds the process-wide analytics SDK, a recorder until Install replaces it, and stores and
 * announces each event the recorder is given.
 */
#include "sdk/analytics_sdk.h"

namespace sdk {
namespace {
std::unique_ptr<AnalyticsSdk>& Slot() {
    static std::unique_ptr<AnalyticsSdk> sdk = std::make_unique<AnalyticsRecorder>();
    return sdk;
}
}  // namespace

AnalyticsSdk& AnalyticsSdk::Get() { return *Slot(); }
void AnalyticsSdk::Install(std::unique_ptr<AnalyticsSdk> sdk) { Slot() = std::move(sdk); }

void AnalyticsRecorder::LogEvent(const std::string& name, const nlohmann::ordered_json& params) {
    _events.push_back({name, params});
    // The reference points into _events, so a listener must copy what it keeps: a later event can
    // move the vector's storage.
    onEvent.Invoke(_events.back());
}

int AnalyticsRecorder::Count(const std::string& name) const {
    int n = 0;
    for (auto& e : _events) n += e.name == name;
    return n;
}

AnalyticsRecorder* AnalyticsRecorder::Installed() { return dynamic_cast<AnalyticsRecorder*>(&AnalyticsSdk::Get()); }

}  // namespace sdk

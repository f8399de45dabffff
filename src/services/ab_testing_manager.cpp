/*
 * Gives the player one A/B sample and answers queries about it. The first query draws a sample if
 * the data manager holds none, reads it back and caches it in the object; later queries compare
 * against that cache. Names are compared in a version-prefixed form, so a sample stored under
 * another ABVersion no longer matches. Configuration and storage are both reached through the hub.
 */
#include "services/ab_testing_manager.h"

#include "engine/common/log.h"
#include "engine/platform/build_info.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "services/zv_config.h"
#include "services/zv_data_manager.h"
#include "services/zv_manager.h"

namespace zorvan::kitbag {

ENGINE_REGISTER_COMPONENT(ABTestingManager, "ABTestingManager", engine::priority::kService);

namespace {

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    // For "  blue " first is 2 and the last kept index is 5, so 4 characters remain; text of
    // whitespace alone gives "".
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Falls back to default settings while the hub or its configuration is absent, so callers can use
// the reference unchecked.
const ZVConfig& Config() {
    static const ZVConfig defaults;
    ZVManager* hub = BaseManager::zvManager();
    return hub && hub->zvConfig ? *hub->zvConfig : defaults;
}

ZVDataManager* Data() {
    ZVManager* hub = BaseManager::zvManager();
    return hub ? hub->dataManager.get() : nullptr;
}

}  // namespace

void ABTestingManager::OnCreate() {
    if (ZVManager* hub = zvManager()) hub->abTestingManager = this;
}

void ABTestingManager::OnStart() {
    // Building this message also draws and stores a sample if there is none yet; with the flag
    // off, that waits for the first query.
    if (Config().ABDebugLog) engine::Log::Info("[AB Testing] : " + GetPlayerSample());
}

std::string ABTestingManager::ConvertSample(const std::string& sample, bool allVersion) const {
    if (allVersion) return Trim(sample);
    return std::to_string(Config().ABVersion) + "-" + Trim(sample);
}

std::vector<std::string> ABTestingManager::GetABSamples() const {
    const ZVConfig& config = Config();
    std::vector<std::string> samples;
    if (config.ABSamples.empty()) return samples;
    samples.push_back(ConvertSample("control", false));
    for (const std::string& s : config.ABSamples) samples.push_back(ConvertSample(s, false));
    return samples;
}

float ABTestingManager::GetABPercent() const {
    size_t n = GetABSamples().size();
    return n == 0 ? 0.0f : 1.0f / static_cast<float>(n);
}

void ABTestingManager::GenerateSample() {
    if (IsSample()) return;
    std::vector<std::string> samples = GetABSamples();
    float percent = GetABPercent();
    double r = draw ? draw() : (scene() ? scene()->random.Fraction() : 0.0);
    std::string chosen;
    for (size_t i = 0; i < samples.size(); ++i) {
        // With two configured samples there are three equal shares: r = 0.5 fails 0.5 < 0.333,
        // passes 0.5 < 0.667 and picks index 1, the first sample after control.
        if (r < static_cast<double>(percent) * static_cast<double>(i + 1)) {
            chosen = samples[i];
            break;
        }
    }
    // With no configured samples this stores an empty string, not a deletion, because the optional
    // is present.
    SetSample(chosen);
}

void ABTestingManager::SetSample(const std::optional<std::string>& sample) {
    ZVDataManager* data = Data();
    if (!data) return;
    if (sample) data->SetPlayerSample(*sample);
    else data->DeletePlayerSample();
}

std::string ABTestingManager::GetSample() const {
    ZVDataManager* data = Data();
    return data ? data->GetPlayerSample() : std::string();
}

bool ABTestingManager::IsSample() const {
    ZVDataManager* data = Data();
    return data && data->HasPlayerSample();
}

std::string ABTestingManager::GetPlayerSample() {
    // Once cached, the answer is fixed for this object's life; a later SetSample changes only the
    // stored value.
    if (_sample) return *_sample;
    GenerateSample();
    _sample = GetSample();
    const ZVConfig& config = Config();
    // The forced sample replaces the cached value only, so the stored draw survives.
    if (ZVManager::IsTestBuild() && !config.ABForcedSample.empty())
        _sample = ConvertSample(config.ABForcedSample, false);
    return *_sample;
}

bool ABTestingManager::IsPlayerSample(const std::string& name) {
    // Memoised under the name as passed, before trimming.
    auto it = _results.find(name);
    if (it != _results.end()) return it->second;
    bool is = GetPlayerSample() == ConvertSample(name, false);
    _results.emplace(name, is);
    return is;
}

bool ABTestingManager::IsPlayerSampleContains(const std::string& a) {
    std::string sample = GetPlayerSample();
    std::string prefix = std::to_string(Config().ABVersion) + "-";
    return sample.rfind(prefix, 0) == 0 && sample.find(a) != std::string::npos;
}

bool ABTestingManager::ABSamplesContain(const std::vector<std::string>& abSamples, const std::string& test) {
    for (const std::string& s : abSamples)
        if (s == test) return true;
    return false;
}

}  // namespace zorvan::kitbag

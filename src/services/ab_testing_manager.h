#pragma once
// Assigns the player once per installation to one A/B sample of the configuration's list (or to
// the control group) and answers which sample the player is in.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "services/base_manager.h"

namespace zorvan::kitbag {

class ABTestingManager : public BaseManager {
public:
    static constexpr const char* PLAYER_SAMPLE = "ZV_PLAYER_SAMPLE";

    void OnCreate() override;
    void OnStart() override;

    std::string GetPlayerSample();
    bool IsPlayerSample(const std::string& name);
    bool IsPlayerSampleContains(const std::string& a);
    // "control" then every configured sample, each as ABVersion + "-" + the trimmed name; empty
    // when the configuration has no samples.
    std::vector<std::string> GetABSamples() const;
    float GetABPercent() const;
    // Draws and stores a sample unless one is stored: r in [0, 1), the first sample i with
    // r < percent * (i + 1).
    void GenerateSample();
    std::string ConvertSample(const std::string& sample, bool allVersion) const;
    // Stores a present sample; none deletes the stored one.
    void SetSample(const std::optional<std::string>& sample);
    std::string GetSample() const;
    bool IsSample() const;
    static bool ABSamplesContain(const std::vector<std::string>& abSamples, const std::string& test);

    // The draw in [0, 1) (the scene's seeded generator unless a test sets another).
    std::function<double()> draw;

private:
    std::optional<std::string> _sample;
    std::map<std::string, bool> _results;
};

}  // namespace zorvan::kitbag

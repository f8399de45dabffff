/*
 * Wraps the base class's key-value store in typed getters and setters, one key constant per value.
 * Each getter supplies the answer for a missing key, so a new install reads zero counters,
 * switches on, language "EN" and both consents true. Milestone events come only from the Increment
 * methods for ads and levels; the plain setters and the launch and game counters send none.
 */
#pragma once
// The kit's persistent values (counters, switches, consent, language, A/B sample, ad counters,
// pending revenues) and the milestone events some counters send.
#include <map>
#include <string>
#include <vector>

#include "base/a_data_manager.h"

namespace zorvan::kitbag {

class ZVDataManager : public game::ADataManager {
public:
    // These strings are the keys of the saved data, so changing one makes the values stored under
    // the old key unreachable. Some differ from the constant's name, as here.
    static constexpr const char* PLAYER_LAUNCH_COUNT = "ZV_PLAYER_LAUNCH_COUNT";
    static constexpr const char* PLAYER_GAME_COUNT = "ZV_PLAYER_GAME_COUNT";
    static constexpr const char* ADVERTISING_ID = "ADVERTISING_ID";
    static constexpr const char* VIBRATION = "VIBRATION";
    static constexpr const char* SOUNDEFFECT = "SOUNDEFFECT";
    static constexpr const char* SOUNDMUSIC = "SOUNDMUSIC";
    static constexpr const char* ADSSHOW = "ADSSHOW";
    static constexpr const char* AB_PLAYER_SAMPLE = "ZV_PLAYER_SAMPLE";
    static constexpr const char* EMBER_REVENUE = "EMBER_REVENUE";
    static constexpr const char* LANGUAGE = "LANGUAGE";
    static constexpr const char* GDPR_ADS = "GDPR_ADS";
    static constexpr const char* GDPR_ANALYTICS = "GDPR_ANALYTICS";
    static constexpr const char* INTERSTITIALS_NB = "INTERSTITIALS_NB";
    static constexpr const char* REWARDEDS_NB = "REWARDEDS_NB";
    static constexpr const char* TIMESTAMP = "TIMESTAMP";
    static constexpr const char* LEVEL_PLAYED = "LEVEL_PLAYED";
    static constexpr const char* LEVEL_WON = "LEVEL_WON";
    // The switches are stored as integers with 1 for on, so these defaults mean on.
    static constexpr int DEFAULT_VIBRATION = 1;
    static constexpr int DEFAULT_SOUNDEFFECT = 1;
    static constexpr int DEFAULT_SOUNDMUSIC = 1;

    // Totals at which an event goes out: the tenth interstitial sends "10_interstitials_watched".
    // Totals are compared for equality, so the order of the list does not matter.
    const std::vector<int> interstitialsWatchedMilestones{10, 15, 20};
    const std::vector<int> rewardedsWatchedMilestones{2, 5, 7};
    // Starts at 1, so the very first finished level already sends an event.
    const std::vector<int> levelPlayedMilestones{1, 5, 10, 20, 50};

    ZVDataManager() : ADataManager("", 1) {}
    void OnCreate() override;

    // Reads 0 on a new install until the hub's OnStart has counted the launch, then 1.
    int GetPlayerLaunchCount() const { return GetInt(PLAYER_LAUNCH_COUNT, 0); }
    void SetPlayerLaunchCount(int amount) { SetInt(PLAYER_LAUNCH_COUNT, amount); }
    void IncrementPlayerLaunchCount() { AddInt(PLAYER_LAUNCH_COUNT, 1); }  // counters saturate
    int GetPlayerGameCount() const { return GetInt(PLAYER_GAME_COUNT, 0); }
    void SetPlayerGameCount(int amount) { SetInt(PLAYER_GAME_COUNT, amount); }
    void IncrementPlayerGameCount() { AddInt(PLAYER_GAME_COUNT, 1); }
    std::string GetAdvertisingId() const { return GetString(ADVERTISING_ID, ""); }
    void SetAdvertisingId(const std::string& id) { SetString(ADVERTISING_ID, id); }

    // Only a stored 1 reads as on; any other number, such as 2, reads as off. The sound switches
    // follow the same rule.
    bool GetVibration() const { return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1; }
    void SetVibration(bool enable) { SetInt(VIBRATION, enable ? 1 : 0); }
    // On a new install the missing key reads as on, so the first toggle stores 0.
    void ToggleVibration() { SetVibration(!GetVibration()); }
    bool GetSoundEffect() const { return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1; }
    void SetSoundEffect(bool enable) { SetInt(SOUNDEFFECT, enable ? 1 : 0); }
    void ToggleSoundEffect() { SetSoundEffect(!GetSoundEffect()); }
    bool GetSoundMusic() const { return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1; }
    void SetSoundMusic(bool enable) { SetInt(SOUNDMUSIC, enable ? 1 : 0); }
    void ToggleSoundMusic() { SetSoundMusic(!GetSoundMusic()); }
    // True when nothing is stored; a stored value other than 1 gives false.
    bool GetAdsShow() const { return GetInt(ADSSHOW, 1) == 1; }

    std::string GetPlayerSample() const { return GetString(AB_PLAYER_SAMPLE, ""); }
    void SetPlayerSample(const std::string& sample) { SetString(AB_PLAYER_SAMPLE, sample); }
    // Tells a stored empty sample from none at all, which GetPlayerSample returns alike as an
    // empty string.
    bool HasPlayerSample() const { return HasKey(AB_PLAYER_SAMPLE); }
    void DeletePlayerSample() { DeleteKey(AB_PLAYER_SAMPLE); }

    // The "{}" fallback gives an empty map. The result is a copy, so a change reaches the store
    // only when the map is passed back to SetEmberRevenue, which replaces the whole stored value.
    // Adding an amount therefore takes a read, a change and a write.
    std::map<std::string, double> GetEmberRevenue() const {
        return GetObject<std::map<std::string, double>>(EMBER_REVENUE, "{}");
    }
    void SetEmberRevenue(const std::map<std::string, double>& dict) { SetObject(EMBER_REVENUE, dict); }

    // "EN" is also the answer when no language is stored; HasLanguage tells the two cases apart.
    std::string GetLanguage() const { return GetString(LANGUAGE, "EN"); }
    void SetLanguage(const std::string& lang) { SetString(LANGUAGE, lang); }
    bool HasLanguage() const { return HasKey(LANGUAGE); }

    // Reads true until a refusal is stored, so a true result does not show that the player has
    // answered. The analytics consent below works the same way.
    bool GetGdprAds() const { return GetBool(GDPR_ADS, true); }
    void SetGdprAds(bool consent) { SetBool(GDPR_ADS, consent); }
    bool GetGdprAnalytics() const { return GetBool(GDPR_ANALYTICS, true); }
    void SetGdprAnalytics(bool analytics) { SetBool(GDPR_ANALYTICS, analytics); }

    int GetInterstitialsNb() const { return GetInt(INTERSTITIALS_NB, 0); }
    void IncrementInterstitialsNb();
    int GetRewardedsNb() const { return GetInt(REWARDEDS_NB, 0); }
    void IncrementRewardedsNb();
    // Counts finished levels, lost ones included.
    int GetLevelPlayed() const { return GetInt(LEVEL_PLAYED, 0); }
    // Does not outrun the played count through IncrementLevelPlayed, because each win adds to
    // both.
    int GetLevelWon() const { return GetInt(LEVEL_WON, 0); }
    void IncrementLevelPlayed(bool win);

    // Unix time in seconds, truncated, as a 32-bit int.
    static int GetTimestamp();
    // Seconds since the first launch (the stored time reads 0 when missing), held to the int range.
    int GetDiffTimestamp() const;

    // When `value` is one of `milestones`: the attribution event value + endString and the
    // analytics event "zv_" + value + endString.
    void CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString);

private:
    // Compared with the number of wins, not with a level's number: winning the same level three
    // times sends "3_level_reached".
    const std::vector<int> _levelsReachedMilestones{3, 5, 7, 10, 15, 20, 25, 30, 40, 50};
};

}  // namespace zorvan::kitbag

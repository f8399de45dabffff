#pragma once
// Cross-promotion requests of the games API: fetch an advertisement for another of the maker's
// games, and report its display and its click.
#include <functional>
#include <optional>
#include <string>

#include "services/base_manager.h"

namespace zorvan::kitbag {

// The games API's answer to a cross-promotion request.
struct AdJson {
    std::string game_key;
    int game_id = 0;
    int video_id = 0;
    int device_id = 0;
    std::string link;
    std::string video;
    std::string name;
};

class UtilsAds : public BaseManager {
public:
    using OnAd = std::function<void(const std::optional<AdJson>&)>;

    // The advertisement the cross-promotion box shows now; its identifiers go with every request.
    std::optional<AdJson> current;

    void OnCreate() override;

    // The address of `action` under "ads/", with the shown advertisement's identifiers.
    std::string GetUrl(const std::string& action) const;
    // Asks for an advertisement (only when the configuration has a game key); `callback` gets it,
    // or none when the request failed or the answer is not an advertisement.
    void RequestAd(OnAd callback);
    void DisplayAd();
    void ClickAd();

    // None (and a log line) for text that is not an advertisement record.
    static std::optional<AdJson> ParseAd(const std::string& text);
};

}  // namespace zorvan::kitbag

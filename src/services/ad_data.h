#pragma once
// One paid advertisement impression, as the advertising manager's revenue handler records it and
// the analytics session carries it (field names and order are those the games API reads).
#include <nlohmann/json.hpp>
#include <string>

namespace zorvan::kitbag {

struct AdData {
    float revenue = 0;
    std::string country_code;
    std::string network_name;
    std::string ad_unit_id;
    std::string network_placement;
    std::string placement;
    std::string creative_id;
};

void to_json(nlohmann::ordered_json& j, const AdData& ad);

// Which placement an impression, a display or a click belongs to.
enum class AdPlacement { Interstitial = 0, Rewarded = 1, Banner = 2 };

}  // namespace zorvan::kitbag

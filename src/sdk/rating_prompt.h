#pragma once
// The rating pop-up the kit's rating prompt asks for. This build draws its own dialog in the game
// (five stars, a rate button that opens the game's store page, "not now"); a phone build installs
// the platform's review prompt behind the same interface. It shows itself at most a few times, a
// day apart, and never again once the player has rated, unless forced.
#include <functional>
#include <string>

#include "engine/scene/ref.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace sdk {

class RatingPrompt {
public:
    struct Texts {
        std::string title = "ENJOYING THE GAME?";
        std::string rate = "RATE";
        std::string notNow = "NOT NOW";
    };

    // The store page the rate button opens (the game's package name goes after it).
    void Configure(std::string storePage, std::string packageName);
    // Shows the pop-up in `scene` unless its display conditions say no (ignored when `force`).
    // True when it is shown.
    bool Show(engine::Scene& scene, bool force, const Texts& texts);
    // The pop-up exists (from Show until it is closed).
    bool IsShown() const;
    // Closes the pop-up as "not now" would (tests; the app going away).
    void Close();

    int stars() const { return _stars; }
    // Save-store keys of its display conditions.
    static constexpr const char* kRatedKey = "RATING_PROMPT_RATED";
    static constexpr const char* kShownCountKey = "RATING_PROMPT_SHOWN";
    static constexpr const char* kLastShownKey = "RATING_PROMPT_LAST";
    static constexpr int kMaxShows = 3;
    static constexpr int kSecondsBetweenShows = 24 * 3600;

    static RatingPrompt& Get();

private:
    bool MayShow() const;
    void Rate();

    std::string _storePage, _packageName;
    engine::Ref<engine::SceneObject> _root;
    int _stars = 5;
};

}  // namespace sdk

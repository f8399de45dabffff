#pragma once
// The social-network SDK the kit starts. This build has none behind it: the stand-in initialises
// when it is given an application identifier and never covers the game, but tests can make it
// fail or cover the game the way the real SDK's login screen would.
#include <functional>
#include <string>

namespace sdk {

class SocialSdk {
public:
    static SocialSdk& Get();

    bool IsInitialized() const { return _initialized; }
    // Calls `done` with true once initialised; `onHideGame` hears when the SDK covers the game
    // (false) and uncovers it (true).
    void Init(const std::string& appId, std::function<void(bool)> done, std::function<void(bool)> onHideGame);
    void ActivateApp() { ++_activations; }
    int activations() const { return _activations; }

    // Test controls.
    void FailNextInit() { _failNext = true; }
    void CoverGame(bool covered) {
        if (_onHideGame) _onHideGame(!covered);
    }
    void Reset() { *this = SocialSdk(); }

private:
    bool _initialized = false;
    bool _failNext = false;
    int _activations = 0;
    std::function<void(bool)> _onHideGame;
};

}  // namespace sdk

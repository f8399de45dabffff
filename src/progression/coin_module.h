#pragma once
// The coin balance of the whole run. Coins collected while a level is played stay in memory and
// are saved on the way home, on pause and on quit; every change outside a level is saved at once.
// Reached through the class-wide operations, which act on the registered instance.
#include <functional>

#include "engine/common/event.h"
#include "progression/i_singleton.h"

namespace game {

using CoinEvent = engine::Event<>;

class CoinModule : public ISingleton<CoinModule> {
public:
    static constexpr const char* COINS = "COINS";

    CoinEvent onUpdate;

    int total() const { return _total; }
    int current() const { return _current; }
    int previous() const { return _previous; }

    // The class-wide operations; each does nothing (and reads 0) without a registered module.
    static void AddCoins(int toAdd);
    static void RemoveCoins(int toRemove);
    // False, with no change and no event, when the balance is below `toRemove`.
    static bool TryRemoveCoins(int toRemove);
    static int Total();
    static int Current();
    static int Previous();
    static void AddListener(std::function<void()> callback);
    static void Reset();
    static void CheatGiveCoin();

    void Reflect(engine::Reflector& r) override;
    void OnCreate() override;
    void OnStart() override;
    void OnPause(bool paused) override;
    void OnQuit() override;

private:
    void Add(int n);
    void Save();

    int _coinToGive = 100;
    int _total = 0;
    int _current = 0;
    int _previous = 0;
};

}  // namespace game

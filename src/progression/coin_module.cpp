#include "progression/coin_module.h"

#include <algorithm>

#include "engine/reflection/type_registry.h"
#include "flow/game.h"

namespace game {

// After Game and Player (it reads GAME at creation), before the counters that subscribe to it.
ENGINE_REGISTER_COMPONENT(CoinModule, "CoinModule", engine::priority::kManager + 10);

void CoinModule::Reflect(engine::Reflector& r) {
    ISingleton::Reflect(r);
    r("_coinToGive", _coinToGive);
    r.Op("Reset", [] { Reset(); });
    r.Op("CheatGiveCoin", [] { CheatGiveCoin(); });
}

void CoinModule::OnCreate() {
    ISingleton::OnCreate();
    if (duplicate()) return;
    _total = _previous = GetInt(COINS, 0);
    if (Game* g = game()) {
        g->onStateChange.AddListener([](Game::States s) {
            if (s != Game::States::Home) return;
            if (CoinModule* m = Instance.get()) m->Save();
        });
    } else {
        engine::Log::Error("CoinModule: no Game published; coins are saved only on pause and quit", gameObject());
    }
}

void CoinModule::OnStart() { onUpdate.Invoke(); }

void CoinModule::OnPause(bool paused) {
    if (paused) Save();
}

void CoinModule::OnQuit() {
    ISingleton::OnQuit();
    Save();
}

void CoinModule::Add(int n) {
    _previous = _total;
    Game* g = game();
    _total = std::max(0, _total + n);
    if (g && g->state() == Game::States::Playing) {
        _current += n;
    } else {
        // From the live balance, not the saved one: coins collected in the level and not yet saved
        // are kept when something changes the balance on the end screens.
        SetInt(COINS, _total);
        SaveNow();
        _current = 0;
    }
    onUpdate.Invoke();
}

void CoinModule::Save() {
    int saved = GetInt(COINS, 0);
    if (_total != saved) {
        // The counters replay the change from the last saved balance.
        _previous = saved;
        onUpdate.Invoke();
        SetInt(COINS, _total);
        SaveNow();  // the home screen shows it
        _previous = _total;
    }
    _current = 0;
}

void CoinModule::AddCoins(int toAdd) {
    if (CoinModule* m = Instance.get()) m->Add(toAdd);
}

void CoinModule::RemoveCoins(int toRemove) { AddCoins(-toRemove); }

bool CoinModule::TryRemoveCoins(int toRemove) {
    CoinModule* m = Instance.get();
    if (!m || m->_total < toRemove) return false;
    m->Add(-toRemove);
    return true;
}

int CoinModule::Total() { return Instance ? Instance->_total : 0; }
int CoinModule::Current() { return Instance ? Instance->_current : 0; }
int CoinModule::Previous() { return Instance ? Instance->_previous : 0; }

void CoinModule::AddListener(std::function<void()> callback) {
    if (CoinModule* m = Instance.get()) m->onUpdate.AddListener(std::move(callback));
}

void CoinModule::Reset() {
    CoinModule* m = Instance.get();
    if (!m) return;
    m->_total = m->_previous = m->_current = 0;
    SetInt(COINS, 0);
    m->onUpdate.Invoke();
}

void CoinModule::CheatGiveCoin() {
    if (CoinModule* m = Instance.get()) AddCoins(m->_coinToGive);
}

}  // namespace game

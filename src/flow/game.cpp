#include "flow/game.h"

#include <chrono>

#include "engine/common/log.h"
#include "engine/physics/physics_world.h"
#include "engine/reflection/clone.h"
#include "engine/reflection/type_registry.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/storage/save_store.h"
#include "flow/data_manager.h"
#include "flow/map.h"
#include "flow/resources_manager.h"
#include "screens/menu_game.h"
#include "screens/menu_home.h"
#include "screens/menu_lose.h"
#include "screens/menu_win.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"
#include "services/zv_manager.h"
#include "util/feedback.h"
#include "vehicles/player.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Game, "Game", engine::priority::kManager);

engine::Ref<Game> Game::instance;

namespace {

// Real time: a headless run's frames pass faster than the disk's.
double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ShowScreen(ZVBehaviour* screen) {
    if (screen) screen->Display();
}
void HideScreen(ZVBehaviour* screen) {
    if (screen) screen->Hide();
}

}  // namespace

void Game::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("menuHome", menuHome);
    r("menuGame", menuGame);
    r("menuLose", menuLose);
    r("menuWin", menuWin);
    r.Op("Win", [this] { Win(); });
    r.Op("Lose", [this] { Lose(); });
    r.Op("Reset", [this] { Reset(); });
    r.Op("HideAllMenus", [this] { HideAllMenus(); });
}

void Game::OnCreate() {
    ZVBehaviour::OnCreate();
    if (!instance) {
        instance = this;
        set_game(this);
        return;
    }
    engine::Log::Warning("Game: a game is already running; this second one removes itself", gameObject());
    scene()->Destroy(this);
}

void Game::OnStart() {
    if (Game* g = game()) g->set_state(States::Home);
}

void Game::OnDestroy() {
    // A duplicate removing itself must not unregister the game that runs.
    if (instance.get() == this) instance = nullptr;
    ZVBehaviour::OnDestroy();
}

void Game::set_state(States value) {
    if (value == _state) return;
    _state = value;
    _winScreenPending = false;
    // The world stands still under the win and lose screens: the picture behind the panel is the
    // moment the level ended, not a vehicle rolling on past the flag or falling through nothing.
    if (engine::Scene* s = scene())
        engine::PhysicsWorld::Of(*s).SetPaused(value == States::Win || value == States::Lose);
    onStateChange.Invoke(value);
    zorvan::kitbag::ZVManager* hub = zvManager();
    switch (value) {
        case States::Home:
            // The loop starts on the first home screen and plays on through the levels.
            if (auto* sound = Sound(); sound && !(sound->musicChannel() && sound->musicChannel()->clip))
                sound->PlayMusic("main_theme");
            HideAllMenus();
            ShowScreen(menuHome.get());
            Reset();
            break;
        case States::Playing:
            if (hub && dataManager()) hub->OnGameStarted(dataManager()->GetLevel());
            else
                engine::Log::Error("Game: no services hub or data store; the level start is not reported",
                                   gameObject());
            HideAllMenus();
            ShowScreen(menuGame.get());
            break;
        case States::Lose:
            _loseFrame = scene()->time.frameCount;
            if (hub) hub->OnGameFinished(false, 0);
            if (auto* sound = Sound()) sound->PlayEffect("lose");
            if (auto* vibration = Vibration()) vibration->Failure();
            HideAllMenus();
            ShowScreen(menuLose.get());
            break;
        case States::Win:
            // The next Reset must choose the next level's map, not the cached one.
            if (ResourcesManager* catalogue = resourcesManager()) catalogue->set_mapLast(nullptr);
            if (hub) hub->OnGameFinished(true, 0);
            if (auto* sound = Sound()) sound->PlayEffect("win");
            if (auto* vibration = Vibration()) vibration->Success();
            HideAllMenus();
            if (DataManager* data = dataManager()) {
                // The screen that shows the win is drawn only once the new level is on the disk
                // (the writer thread's work, a few milliseconds): from the next frame on, when the
                // write has settled. The frame never waits for the disk. A headless run waits
                // between frames (SaveStore::WaitForShown) before anything it drew can be seen,
                // so it shows the screen at once and repeats exactly.
                data->NextLevel();
                if (ResourcesManager* catalogue = resourcesManager()) catalogue->PrefetchMap();
                _winSave = data->ForceSave();
                _winSaveAsked = WallSeconds();
                _winFrame = scene()->time.frameCount;
                _winScreenPending = true;
                engine::SaveStore& store = engine::SaveStore::Current();
                if (!store.persistent() || store.pacedBetweenFrames()) ShowWinScreen();
            } else {
                ShowScreen(menuWin.get());
            }
            break;
        case States::None: break;
    }
}

void Game::ShowWinScreen() {
    _winScreenPending = false;
    ShowScreen(menuWin.get());
}

void Game::OnLateUpdate() {
    if (_releaseAfterFrame >= 0 && scene()->time.frameCount > _releaseAfterFrame) {
        _releaseAfterFrame = -1;
        if (ResourcesManager* catalogue = resourcesManager()) catalogue->UnloadUnusedAssets();
    }
    if (_state == States::Lose && scene()->time.frameCount > _loseFrame) {
        // Under the lose screen, the same map is copied again for a retry, as the next one is
        // under the win screen.
        PrepareNextStart(false);
        return;
    }
    if (_state != States::Win || scene()->time.frameCount <= _winFrame) return;
    // While the win screen shows, the next map is built a piece a frame from what was fetched at
    // the win, so the frame that starts it (Next) only places it.
    if (!_winScreenPending) {
        PrepareNextStart(true);
        return;
    }
    if (DataManager::IsSaved(_winSave)) {
        ShowWinScreen();
    } else if (WallSeconds() - _winSaveAsked >= kWinSaveWait) {
        engine::Log::Warning("Game: the won level is not on the disk after " + std::to_string(kWinSaveWait) +
                                 " s; showing the win screen anyway",
                             gameObject());
        ShowWinScreen();
    }
}

void Game::PrepareNextStart(bool nextLevel) {
    if (nextLevel && engine::Resources::BuildOnePrefetched()) return;
    if (!_nextMapCopy) {
        CopyNextMap(nextLevel);
    } else if (Map* next = _nextMapCopy->GetComponent<Map>(); next && !next->dressed()) {
        next->Dress();
    } else if (Player* p = player()) {
        p->PrepareNextLife();  // one vehicle a frame
    }
}

void Game::CopyNextMap(bool nextLevel) {
    if (_nextMapCopy) return;
    ResourcesManager* catalogue = resourcesManager();
    std::shared_ptr<engine::Prefab> next =
        !catalogue ? nullptr : nextLevel ? catalogue->LoadedNextMap() : catalogue->CachedMapTemplate();
    if (!next) return;
    _nextMapCopy = engine::CloneTree(*next->root);
    _nextMapTemplate = std::move(next);
}

Map* Game::map() const { return _map.get(); }
void Game::set_map(Map* map) { _map.Set(map); }

void Game::Win() {
    if (Game* g = game(); g && g->state() == States::Playing) g->set_state(States::Win);
}

void Game::Lose() {
    if (Game* g = game(); g && g->state() == States::Playing) g->set_state(States::Lose);
}

void Game::HideAllMenus() {
    HideScreen(menuHome.get());
    HideScreen(menuGame.get());
    HideScreen(menuLose.get());
    HideScreen(menuWin.get());
}

void Game::Reset() {
    // Deferred: the old and the new map coexist until the end of this frame.
    if (Map* old = map()) scene()->Destroy(old->gameObject());
    _map = nullptr;
    ResourcesManager* catalogue = resourcesManager();
    Map* mapTemplate = catalogue ? catalogue->GetMap() : nullptr;
    if (mapTemplate) {
        engine::SceneObject* clone = nullptr;
        if (_nextMapCopy && _nextMapTemplate && _nextMapTemplate->root.get() == mapTemplate->gameObject()) {
            _nextMapCopy->name += "(Clone)";  // as Instantiate names it
            clone = scene()->Adopt(std::move(_nextMapCopy), gameObject());
        } else {
            clone = scene()->Instantiate(*mapTemplate->gameObject(), gameObject());
        }
        if (clone) _map = clone->GetComponent<Map>();
    } else {
        engine::Log::Error("Game: no map template for the current level", gameObject());
    }
    _nextMapCopy.reset();
    _nextMapTemplate.reset();
    if (Player* p = player()) p->Reset();
    // Released on the next frame: destroying the last level's templates is as dear as placing
    // the new map, and this frame already does that.
    _releaseAfterFrame = scene()->time.frameCount;
}

}  // namespace game

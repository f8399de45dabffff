/*
 * Shows and hides hint panels on timers. Steering input and the game's state reach it as events,
 * trigger areas call it directly, and all of them end in ManageTuto, which checks the index and
 * delays the change. _input and _game remember the objects subscribed to in OnStart, so that
 * OnDestroy leaves those same events.
 */
#include "screens/tuto_canvas.h"

#include "engine/reflection/type_registry.h"
#include "engine/ui/canvas.h"
#include "flow/cam.h"
#include "flow/map.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TutoCanvas, "TutoCanvas", engine::priority::kDefault);

void TutoCanvas::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("_tutos", _tutos);
}

void TutoCanvas::OnStart() {
    if (engine::Canvas* canvas = GetComponent<engine::Canvas>()) {
        if (Cam* c = cam()) canvas->worldCamera = c->zvCamera;
        canvas->planeDistance = 1;
    } else {
        engine::Log::Error("TutoCanvas: no canvas on " + gameObject()->Path(), gameObject());
    }
    // The map that holds the hints goes at the next level: the handles let it leave the events.
    engine::Ref<TutoCanvas> self(this);
    Player* p = player();
    if (PlayerInput* input = p ? p->playerInput.get() : nullptr) {
        _input = input;
        _inputListener = input->inputEvent.AddListener([self] {
            // Runs on each input event; hiding a hint that is already hidden changes nothing for
            // the player.
            if (TutoCanvas* t = self.get()) t->ManageTuto(1, 0, false);
        });
    }
    if (Game* g = game()) {
        _game = g;
        _stateListener = g->onStateChange.AddListener([self](Game::States s) {
            if (TutoCanvas* t = self.get()) t->OnStateChange(s);
        });
    }
}

void TutoCanvas::OnDestroy() {
    // The reference is empty when OnStart found no input, and there is nothing to leave then.
    if (PlayerInput* input = _input.get()) input->inputEvent.RemoveListener(_inputListener);
    if (Game* g = _game.get()) g->onStateChange.RemoveListener(_stateListener);
    ZVBehaviour::OnDestroy();
}

void TutoCanvas::OnStateChange(Game::States state) {
    if (state != Game::States::Playing) return;
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    // The match is on the exact name of the cloned map object, so renaming that map stops hint 0
    // from showing.
    if (map && map->gameObject()->name == "Map0(Clone)") ManageTuto(0, 0, true);
}

void TutoCanvas::ManageTuto(float timer, int tutoNb, bool enable) {
    // With three hints, 0 to 2 pass, while -1 and 3 are logged and dropped before a timer starts.
    if (tutoNb < 0 || static_cast<size_t>(tutoNb) >= _tutos.size()) {
        engine::Log::Error("TutoCanvas: no hint " + std::to_string(tutoNb) + " in _tutos of " + gameObject()->Path() +
                               " (" + std::to_string(_tutos.size()) + " hints)",
                           gameObject());
        return;
    }
    InvokeCallback(timer, [this, tutoNb, enable] {
        // The hint is looked up when the timer fires, so one that has gone by then is skipped.
        if (engine::SceneObject* hint = _tutos[static_cast<size_t>(tutoNb)].get()) hint->SetActive(enable);
    });
}

}  // namespace game

#pragma once
// Base of every game component: the six shared manager references, the overridable lifecycle
// operations, timed callbacks, screen scale factors, test-build logging and the keyboard request.
#include <functional>
#include <memory>
#include <string>

#include "engine/common/log.h"
#include "engine/input/keyboard.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/time/routine.h"

namespace zorvan::kitbag {
class ZVManager;
}

namespace game {

class Game;
class DataManager;
class ResourcesManager;
class Player;
class Cam;

class ZVBehaviour : public engine::Component {
public:
    // Class-wide slots; each manager fills its own in its creation step (last writer wins).
    static engine::Ref<Game> GAME;
    static engine::Ref<DataManager> DATAMANAGER;
    static engine::Ref<ResourcesManager> RESOURCESMANAGER;
    static engine::Ref<zorvan::kitbag::ZVManager> ZVMANAGER;
    static engine::Ref<Player> PLAYER;
    static engine::Ref<Cam> CAM;

    Game* game() const { return GAME.get(); }
    DataManager* dataManager() const { return DATAMANAGER.get(); }
    ResourcesManager* resourcesManager() const { return RESOURCESMANAGER.get(); }
    zorvan::kitbag::ZVManager* zvManager() const { return ZVMANAGER.get(); }
    Player* player() const { return PLAYER.get(); }
    Cam* cam() const { return CAM.get(); }
    // Writing overwrites the slot without any check (templates: the types are complete at the caller).
    template <class T> void set_game(T* g) { GAME.Set(g); }
    template <class T> void set_dataManager(T* d) { DATAMANAGER.Set(d); }
    template <class T> void set_resourcesManager(T* r) { RESOURCESMANAGER.Set(r); }
    template <class T> void set_player(T* p) { PLAYER.Set(p); }
    template <class T> void set_cam(T* c) { CAM.Set(c); }

    bool isQuitting = false;

    // The creation step (overrides call this first: it copies the hub into ZVMANAGER), the quit
    // step (overrides call it too: it sets isQuitting) and the destruction step.
    void OnCreate() override;
    void OnQuit() override;
    void OnDestroy() override;

    virtual void OnDestroyNotQuitting() {}
    virtual void Display();
    virtual void Hide();

    // Calls `lambda` once after `delay` seconds of game time (real time when unscaleTIme), never
    // during this call. Stops silently when this component is destroyed or its object hidden.
    engine::RoutineHandle InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);
    engine::RoutineHandle InvokeCallbackRepeating(float delay, float repeatRate, std::function<void()> lambda,
                                                  bool unscaleTIme = false);

    // Screen size relative to the 1248 x 2688 portrait layout.
    static float ScreenScaleW();
    static float ScreenScaleH();

    static bool IsTestBuild();
    template <class T> static void DebugLog(const T& message, const engine::SceneObject* context = nullptr) {
        if (IsTestBuild()) engine::Log::Info(engine::ToLogText(message), context);
    }
    template <class T> static void DebugLogWarning(const T& message, const engine::SceneObject* context = nullptr) {
        if (IsTestBuild()) engine::Log::Warning(engine::ToLogText(message), context);
    }
    template <class T> static void DebugLogError(const T& message, const engine::SceneObject* context = nullptr) {
        if (IsTestBuild()) engine::Log::Error(engine::ToLogText(message), context);
    }

    void OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                      engine::KeyboardType keyboardType = engine::KeyboardType::Default, bool autocorrection = true,
                      bool multiline = false, bool secure = false, bool alert = false,
                      const std::string& textPlaceholder = "", int characterLimit = 0);

protected:
    std::shared_ptr<engine::OnScreenKeyboard> _keyboard;
    std::function<void(const std::string&)> _keyboardAction;
};

}  // namespace game

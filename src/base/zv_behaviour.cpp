/*
 * Implements the behaviour shared by game components. Creation copies the published hub into a
 * class-wide slot, while the quit flag belongs to each component and decides what its destruction
 * does. Delayed callbacks and the keyboard wait both run as the component's own routines.
 */
#include "base/zv_behaviour.h"

#include "base/hub_link.h"
#include "engine/platform/build_info.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace game {

engine::Ref<Game> ZVBehaviour::GAME;
engine::Ref<DataManager> ZVBehaviour::DATAMANAGER;
engine::Ref<ResourcesManager> ZVBehaviour::RESOURCESMANAGER;
engine::Ref<zorvan::kitbag::ZVManager> ZVBehaviour::ZVMANAGER;
engine::Ref<Player> ZVBehaviour::PLAYER;
engine::Ref<Cam> ZVBehaviour::CAM;

void ZVBehaviour::OnCreate() {
    // One successful copy serves every component: the slot is class-wide.
    if (!ZVMANAGER) ZVMANAGER = HubLink::hub;
}

void ZVBehaviour::OnQuit() { isQuitting = true; }

void ZVBehaviour::OnDestroy() {
    // The hook is skipped once OnQuit has run on this component, so clean-up placed there happens
    // only when it is destroyed during play.
    if (!isQuitting) OnDestroyNotQuitting();
}

void ZVBehaviour::Display() { gameObject()->SetActive(true); }
void ZVBehaviour::Hide() { gameObject()->SetActive(false); }

engine::RoutineHandle ZVBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
    return InvokeAfter(delay, std::move(lambda), unscaleTIme);
}

engine::RoutineHandle ZVBehaviour::InvokeCallbackRepeating(float delay, float repeatRate, std::function<void()> lambda,
                                                           bool unscaleTIme) {
    return InvokeRepeating(delay, repeatRate, std::move(lambda), unscaleTIme);
}

// A screen 624 pixels wide gives 0.5; width and height scale separately, so the two factors differ
// on other aspect ratios.
float ZVBehaviour::ScreenScaleW() { return static_cast<float>(engine::Screen::width()) / 1248.0f; }
float ZVBehaviour::ScreenScaleH() { return static_cast<float>(engine::Screen::height()) / 2688.0f; }

bool ZVBehaviour::IsTestBuild() { return engine::IsDevelopmentBuild(); }

void ZVBehaviour::OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text,
                               engine::KeyboardType keyboardType, bool autocorrection, bool multiline, bool secure,
                               bool alert, const std::string& textPlaceholder, int characterLimit) {
    _keyboardAction = std::move(action);
    _keyboard = engine::Keyboards::Open(
        {text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder, characterLimit});
    // Without a keyboard no routine starts, so this call never leads to the action being called.
    if (!_keyboard) return;
    // WaitKeyboardDone: check once per frame until the keyboard closes; only a confirmed entry calls back.
    std::shared_ptr<engine::OnScreenKeyboard> keyboard = _keyboard;
    // The routine holds its own shared pointer, so it goes on polling the keyboard opened here
    // even if a later call replaces _keyboard. Returning true keeps it running for another frame.
    StartRoutine([this, keyboard] {
        if (keyboard->active()) return true;
        if (keyboard->status() == engine::KeyboardStatus::Done && _keyboardAction) _keyboardAction(keyboard->text());
        return false;
    });
}

}  // namespace game

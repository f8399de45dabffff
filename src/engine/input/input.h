#pragma once
// Input state of one scene: keyboard, gamepad and pointers. Everything arrives as queued events
// (from the SDL event pump, from tests or from the scenario runner, all through the same calls)
// and is applied at the start of the next frame, so "went down" lasts exactly one frame.
// Screen positions are in pixels of engine::Screen, origin top-left, y down.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/math.h"
#include "engine/scene/scene.h"
#include "engine/scene/system_order.h"

union SDL_Event;

namespace engine {

// Keys by physical position (named after the US layout), so WASD stays under the left hand.
enum class Key : uint8_t {
    Unknown = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Back,  // the Android back button
    Count
};
const char* KeyName(Key key);
// Parses a name given by KeyName ("A", "LeftArrow", "Space"...); Unknown when it names no key.
Key KeyFromName(std::string_view name);

enum class GamepadButton : uint8_t {
    South,
    East,
    West,
    North,  // A, B, X, Y on the common layout
    Back,
    Start,
    Guide,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

enum class PointerPhase : uint8_t { Down, Move, Up, Cancel };

// A pointer or touch event. The mouse is pointer kMousePointer; fingers keep the id the device
// gave them from down to up.
struct PointerEvent {
    int64_t id = 0;
    PointerPhase phase = PointerPhase::Down;
    Vec2 position;
    Vec2 delta;  // movement since the previous event of this pointer
};
constexpr int64_t kMousePointer = -1;

// A pointer currently down.
struct Touch {
    int64_t id = 0;
    Vec2 position;
    Vec2 startPosition;
};

class Input final : public SceneSystem {
public:
    // The input of `scene`, created on first use.
    static Input& Of(Scene& scene);
    // The input of the current scene; an idle instance when no scene exists.
    static Input& Current();

    // --- State, as of the start of this frame ---
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;  // went down this frame
    bool GetKeyUp(Key key) const;  // went up this frame
    bool anyKey() const;
    bool anyKeyDown() const;

    // "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows, S/W) as -1, 0 or 1;
    // an override set by a test or scenario wins, then the keyboard, then the gamepad (d-pad or
    // left stick past half way). Unknown names answer 0 with an error in the log.
    float GetAxisRaw(std::string_view axis) const;

    bool gamepadConnected() const { return _gamepadConnected; }
    Vec2 gamepadStick() const { return _stick; }  // left stick, x right and y up, each in [-1, 1]
    bool GetGamepadButton(GamepadButton b) const;
    bool GetGamepadButtonDown(GamepadButton b) const;
    bool GetGamepadButtonUp(GamepadButton b) const;

    // Pointer events of this frame in arrival order, for the UI to consume.
    const std::vector<PointerEvent>& pointerEvents() const { return _frameEvents; }
    // Pointers down now, in the order they went down.
    const std::vector<Touch>& touches() const { return _touches; }
    const Touch* FindTouch(int64_t id) const;
    Vec2 mousePosition() const { return _mousePosition; }

    // --- Injection: every change goes through these, the SDL pump included ---
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // Holds an axis at `value` (its sign counts) until cleared, from this moment rather than the
    // next frame: it stands for a held control, not an edge. False for an unknown axis.
    bool SetAxisOverride(std::string_view axis, float value);
    void ClearAxisOverride(std::string_view axis);
    void SetGamepadConnected(bool connected);
    void SetGamepadStick(Vec2 stick);
    void PressGamepadButton(GamepadButton b);
    void ReleaseGamepadButton(GamepadButton b);
    // Queues a pointer event; its delta is worked out here. A Move or Up of a pointer that is not
    // down is dropped (with a warning), a second Down of a pointer already down is a Move.
    void InjectPointer(int64_t id, PointerPhase phase, Vec2 position);
    void MoveMouse(Vec2 position);
    // Lets go of every key, button and pointer (focus lost, a respawn in a scenario).
    void ReleaseAll();

    // Shakes the gamepad's motors (each 0 to 1) for `milliseconds`: the haptics of desktop
    // builds. Every request is counted, so headless runs can see it; true when a real pad took it.
    bool RumbleGamepad(float lowFrequency, float highFrequency, int milliseconds);
    int rumbleRequests() const { return _rumbleRequests; }

    // Translates one event of the windowed game's pump. Returns false for events that are not input.
    bool HandleSdlEvent(const SDL_Event& event);

    // Applies the queued events; the scene calls it at the start of each frame.
    void BeginFrame() override;
    int order() const override { return system_order::kInput; }

    // One queued change, as the start of a frame applies it.
    enum class Change : uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, Stick, Connected, Pointer, Mouse, ReleaseAll };
    struct Pending {
        Change change;
        int code = 0;
        Vec2 value;
        PointerEvent pointer;
    };
    // The axis overrides in force, Horizontal then Vertical.
    using Overrides = std::array<std::optional<float>, 2>;
    // Sees, at the start of every frame, the changes about to be applied (in order) and the axis
    // overrides in force: what a run recorder keeps. One listener; an empty function removes it.
    void SetFrameListener(std::function<void(const std::vector<Pending>&, const Overrides&)> listener) {
        _frameListener = std::move(listener);
    }
    // Queues a change seen by a frame listener again, as it was (the replay of a recorded run).
    void Requeue(const Pending& change);

private:
    void ApplyPointer(const PointerEvent& e);
    int KeyboardAxis(int axis) const;
    int GamepadAxis(int axis) const;
    static int AxisIndex(std::string_view axis);

    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static constexpr size_t kButtons = static_cast<size_t>(GamepadButton::Count);
    std::vector<Pending> _queue;
    std::array<bool, kKeys> _keys{}, _keysDown{}, _keysUp{};
    std::array<bool, kButtons> _buttons{}, _buttonsDown{}, _buttonsUp{};
    Overrides _overrides;
    Vec2 _stick;
    bool _gamepadConnected = false;
    std::vector<PointerEvent> _frameEvents;
    std::vector<Touch> _touches;
    // Pointers down as of the queue's end, so injected moves get their delta at once.
    std::vector<std::pair<int64_t, Vec2>> _queuedPointers;
    Vec2 _queuedStick;  // the stick as of the queue's end; SDL reports one axis at a time
    Vec2 _mousePosition;
    int _rumbleRequests = 0;
    std::function<void(const std::vector<Pending>&, const Overrides&)> _frameListener;
};

}  // namespace engine

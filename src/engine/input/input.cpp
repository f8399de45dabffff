/*
 * Turns SDL events and direct calls into a queue of changes, and plays that queue into the visible
 * state once per frame. HandleSdlEvent translates an event and calls the same injection methods as
 * any other source; these append to _queue and keep _queuedPointers and _queuedStick as the state
 * will stand once the queue has run. BeginFrame clears the previous edges, shows the queue to the
 * listener and applies it in order, so the key, button and touch getters do not see a press before
 * then. Axis overrides bypass the queue. The list of opened controllers is shared by all
 * instances.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/common/log.h"
#include "engine/platform/screen.h"

namespace engine {
namespace {

// Indexed by the value of Key, so the entries must stay in the order of the enum; recorded or
// scripted names resolve through the same positions.
constexpr const char* kKeyNames[] = {"Unknown",   "A",         "B",          "C",           "D",
                                     "E",         "F",         "G",          "H",           "I",
                                     "J",         "K",         "L",          "M",           "N",
                                     "O",         "P",         "Q",          "R",           "S",
                                     "T",         "U",         "V",          "W",           "X",
                                     "Y",         "Z",         "Alpha0",     "Alpha1",      "Alpha2",
                                     "Alpha3",    "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
                                     "Alpha8",    "Alpha9",    "Space",      "Return",      "Escape",
                                     "Backspace", "Tab",       "LeftArrow",  "RightArrow",  "UpArrow",
                                     "DownArrow", "LeftShift", "RightShift", "LeftControl", "RightControl",
                                     "LeftAlt",   "RightAlt",  "F1",         "F2",          "F3",
                                     "F4",        "F5",        "F6",         "F7",          "F8",
                                     "F9",        "F10",       "F11",        "F12",         "Back"};
// Catches a key added to only one of the two lists. It compares counts, not order, so two swapped
// names would still compile.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count));

// The position of a name here is the axis number used by KeyboardAxis, GamepadAxis and _overrides:
// 0 is horizontal, 1 vertical.
constexpr std::string_view kAxisNames[] = {"Horizontal", "Vertical"};

// Letters, 1 to 9 and F1 to F12 are consecutive both in SDL and in Key, so an offset carries over:
// SDL_SCANCODE_3 is 2 past SDL_SCANCODE_1 and gives Alpha1 + 2, which is Alpha3. Reordering those
// runs in Key would break this.
Key KeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL places 0 after 9, while Key has Alpha0 before Alpha1, so zero cannot share the range
    // below.
    if (sc == SDL_SCANCODE_0) return Key::Alpha0;
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_AC_BACK: return Key::Back;
        default: return Key::Unknown;
    }
}

// A button without a counterpart gives nullopt rather than a default, because value 0 of
// GamepadButton is a real button, South.
std::optional<GamepadButton> ButtonFromSdl(uint8_t b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
        default: return std::nullopt;
    }
}

// Controllers opened by the pump; devices belong to the process, not to one scene.
std::vector<SDL_GameController*>& OpenControllers() {
    // Local static: created at the first call and kept until the process ends, so open handles
    // outlive a change of scene.
    static std::vector<SDL_GameController*> list;
    return list;
}

// Mouse coordinates are in window points; the screen is in drawable pixels (they differ on
// high-density displays). Pushed events without a window are taken as pixels already.
Vec2 WindowToScreen(uint32_t windowId, int x, int y) {
    // Scales by the ratio of screen to window size: with a window of 800x600 points and a screen
    // of 1600x1200 pixels, a click at (400, 300) becomes (800, 600).
    Vec2 p{static_cast<float>(x), static_cast<float>(y)};
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (!window) return p;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // Guards the divisions below against a window that reports no size.
    if (w <= 0 || h <= 0) return p;
    return {p.x * static_cast<float>(Screen::width()) / static_cast<float>(w),
            p.y * static_cast<float>(Screen::height()) / static_cast<float>(h)};
}

// The raw range is lopsided: 32767 gives exactly 1, but -32768 would give slightly less than -1,
// hence the lower bound.
float StickValue(int16_t raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

}  // namespace

const char* KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "Unknown";
}

Key KeyFromName(std::string_view name) {
    for (size_t i = 1; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<Key>(i);
    return Key::Unknown;
}

// Looks the system up before adding it, so repeated calls for a scene share one instance with its
// queue and state.
Input& Input::Of(Scene& scene) {
    if (Input* in = scene.GetSystem<Input>()) return *in;
    return *scene.AddSystem(std::make_unique<Input>());
}

// The fallback is one static instance reused by every call made without a scene, so whatever is
// set on it, such as an axis override, is still there at the next such call.
Input& Input::Current() {
    if (Scene* s = Scene::Current()) return Of(*s);
    static Input idle;
    return idle;
}

// The modulo keeps an out-of-range value inside the arrays; Key::Count wraps to slot 0, which
// belongs to Unknown.
bool Input::GetKey(Key key) const { return _keys[static_cast<size_t>(key) % kKeys]; }
bool Input::GetKeyDown(Key key) const { return _keysDown[static_cast<size_t>(key) % kKeys]; }
bool Input::GetKeyUp(Key key) const { return _keysUp[static_cast<size_t>(key) % kKeys]; }
// Looks at keyboard keys alone; gamepad buttons and pointers do not count.
bool Input::anyKey() const { return std::find(_keys.begin(), _keys.end(), true) != _keys.end(); }
bool Input::anyKeyDown() const { return std::find(_keysDown.begin(), _keysDown.end(), true) != _keysDown.end(); }

bool Input::GetGamepadButton(GamepadButton b) const { return _buttons[static_cast<size_t>(b) % kButtons]; }
bool Input::GetGamepadButtonDown(GamepadButton b) const { return _buttonsDown[static_cast<size_t>(b) % kButtons]; }
bool Input::GetGamepadButtonUp(GamepadButton b) const { return _buttonsUp[static_cast<size_t>(b) % kButtons]; }

int Input::AxisIndex(std::string_view axis) {
    for (size_t i = 0; i < std::size(kAxisNames); ++i)
        if (axis == kAxisNames[i]) return static_cast<int>(i);
    return -1;
}

// Axis 0 is horizontal and any other number is read as vertical, so callers must rule out -1
// first, as GetAxisRaw does.
int Input::KeyboardAxis(int axis) const {
    auto held = [this](Key a, Key b) { return GetKey(a) || GetKey(b); };
    // Opposite keys held together cancel out.
    if (axis == 0) return (held(Key::RightArrow, Key::D) ? 1 : 0) - (held(Key::LeftArrow, Key::A) ? 1 : 0);
    return (held(Key::UpArrow, Key::W) ? 1 : 0) - (held(Key::DownArrow, Key::S) ? 1 : 0);
}

// The d-pad wins over the stick. If it is idle, or opposite directions cancel, the stick decides
// with an inclusive threshold: 0.5 gives 1, 0.49 gives 0 and -0.7 gives -1.
int Input::GamepadAxis(int axis) const {
    if (!_gamepadConnected) return 0;
    GamepadButton plus = axis == 0 ? GamepadButton::DPadRight : GamepadButton::DPadUp;
    GamepadButton minus = axis == 0 ? GamepadButton::DPadLeft : GamepadButton::DPadDown;
    int pad = (GetGamepadButton(plus) ? 1 : 0) - (GetGamepadButton(minus) ? 1 : 0);
    if (pad != 0) return pad;
    float v = axis == 0 ? _stick.x : _stick.y;
    return v >= 0.5f ? 1 : (v <= -0.5f ? -1 : 0);
}

float Input::GetAxisRaw(std::string_view axis) const {
    int i = AxisIndex(axis);
    if (i < 0) {
        Log::Error("Input: unknown axis \"" + std::string(axis) + "\" (known: Horizontal, Vertical)");
        return 0;
    }
    // The test is for presence, not value: an override of 0 holds the axis at 0 and hides keyboard
    // and gamepad, while 0.3 answers 1.
    if (const auto& o = _overrides[static_cast<size_t>(i)]) return *o > 0 ? 1.0f : (*o < 0 ? -1.0f : 0.0f);
    // A keyboard result of 0 falls through to the gamepad, and that includes opposite keys that
    // cancel out.
    if (int k = KeyboardAxis(i)) return static_cast<float>(k);
    return static_cast<float>(GamepadAxis(i));
}

// The result points into _touches, so do not keep it past the next BeginFrame, which may add or
// erase entries.
const Touch* Input::FindTouch(int64_t id) const {
    for (const Touch& t : _touches)
        if (t.id == id) return &t;
    return nullptr;
}

// BeginFrame uses the code as an array index without checking it, so bad values have to be turned
// away here.
void Input::PressKey(Key key) {
    if (key == Key::Unknown || key >= Key::Count) return;
    _queue.push_back({Change::KeyDown, static_cast<int>(key), {}, {}});
}

void Input::ReleaseKey(Key key) {
    if (key == Key::Unknown || key >= Key::Count) return;
    _queue.push_back({Change::KeyUp, static_cast<int>(key), {}, {}});
}

bool Input::SetAxisOverride(std::string_view axis, float value) {
    int i = AxisIndex(axis);
    if (i < 0) {
        Log::Error("Input: cannot set unknown axis \"" + std::string(axis) + "\" (known: Horizontal, Vertical)");
        return false;
    }
    // Overrides stand for a held control, not an edge, so they take effect at once.
    _overrides[static_cast<size_t>(i)] = value;
    return true;
}

// Like setting one, clearing works at once. An unknown name is ignored without a log entry.
void Input::ClearAxisOverride(std::string_view axis) {
    int i = AxisIndex(axis);
    if (i >= 0) _overrides[static_cast<size_t>(i)].reset();
}

void Input::SetGamepadConnected(bool connected) {
    // BeginFrame will zero the stick when it applies the disconnect. Zeroing the queue-end copy as
    // well keeps a later single-axis event from bringing back the old value of the other axis.
    if (!connected) _queuedStick = {};
    _queue.push_back({Change::Connected, connected ? 1 : 0, {}, {}});
}

void Input::SetGamepadStick(Vec2 stick) {
    // The copy is updated now, not at the next frame, so the next axis event in the same batch
    // builds on this value.
    _queuedStick = {Clamp(stick.x, -1, 1), Clamp(stick.y, -1, 1)};
    _queue.push_back({Change::Stick, 0, _queuedStick, {}});
}

void Input::PressGamepadButton(GamepadButton b) {
    if (b < GamepadButton::Count) _queue.push_back({Change::ButtonDown, static_cast<int>(b), {}, {}});
}

void Input::ReleaseGamepadButton(GamepadButton b) {
    if (b < GamepadButton::Count) _queue.push_back({Change::ButtonUp, static_cast<int>(b), {}, {}});
}

// Works against _queuedPointers, not _touches, so several events within one frame chain correctly.
// Down at (10, 10) is tracked with no delta; Move to (15, 12) gets delta (5, 2) and becomes the
// new reference; Up at (15, 12) gets delta (0, 0) and ends the tracking.
void Input::InjectPointer(int64_t id, PointerPhase phase, Vec2 position) {
    auto it = std::find_if(_queuedPointers.begin(), _queuedPointers.end(), [id](auto& p) { return p.first == id; });
    PointerEvent e{id, phase, position, {}};
    if (it == _queuedPointers.end()) {
        if (phase != PointerPhase::Down) {
            Log::Warning("Input: pointer " + std::to_string(id) + " is not down; event dropped");
            return;
        }
        _queuedPointers.emplace_back(id, position);
    } else {
        // Without this, ApplyPointer would add a second Touch with the same id, and a single Up
        // would remove only one of them.
        if (phase == PointerPhase::Down) e.phase = PointerPhase::Move;
        e.delta = position - it->second;
        it->second = position;
        // Must come last: erasing invalidates the iterator, which the delta and position lines
        // above still need.
        if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) _queuedPointers.erase(it);
    }
    _queue.push_back({Change::Pointer, 0, {}, e});
}

// Bypasses the normal injection calls so that the recorded phase and delta are kept rather than
// worked out again. Changes that fail the range checks are dropped silently.
void Input::Requeue(const Pending& change) {
    // A change read back from a file may name a key or button that does not exist.
    const bool key = change.change == Change::KeyDown || change.change == Change::KeyUp;
    const bool button = change.change == Change::ButtonDown || change.change == Change::ButtonUp;
    // The sign is tested before the cast, since a negative code would turn into a huge index. The
    // last test rejects values beyond the end of the Change enum.
    if ((key && (change.code < 0 || static_cast<size_t>(change.code) >= kKeys)) ||
        (button && (change.code < 0 || static_cast<size_t>(change.code) >= kButtons)) ||
        change.change > Change::ReleaseAll)
        return;
    // Keeps the queue-end view of pointers and stick that later injections build on.
    if (change.change == Change::Pointer) {
        const PointerEvent& e = change.pointer;
        auto it =
            std::find_if(_queuedPointers.begin(), _queuedPointers.end(), [&](auto& p) { return p.first == e.id; });
        if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) {
            if (it != _queuedPointers.end()) _queuedPointers.erase(it);
        } else if (it == _queuedPointers.end()) {
            // Reached by a Move as well as a Down, so a replay that starts in the middle of a drag
            // still gets its pointer tracked.
            _queuedPointers.emplace_back(e.id, e.position);
        } else {
            it->second = e.position;
        }
    } else if (change.change == Change::Stick) {
        _queuedStick = change.value;
    } else if (change.change == Change::ReleaseAll) {
        _queuedPointers.clear();
        _queuedStick = {};
    }
    _queue.push_back(change);
}

// Changes only the mouse position at the next frame; no pointer event and no touch come of it.
void Input::MoveMouse(Vec2 position) { _queue.push_back({Change::Mouse, 0, position, {}}); }

// Pointers and stick are forgotten at once in the queue-end view, so an Up arriving later for such
// a pointer is dropped with a warning. Changes queued earlier still apply first, so a key pressed
// just before shows both a down and an up in that frame.
void Input::ReleaseAll() {
    _queuedPointers.clear();
    _queuedStick = {};
    _queue.push_back({Change::ReleaseAll, 0, {}, {}});
}

void Input::ApplyPointer(const PointerEvent& e) {
    // Recorded before the touch lookup, so the event list also keeps a Move or Up that matches no
    // touch.
    _frameEvents.push_back(e);
    if (e.id == kMousePointer) _mousePosition = e.position;
    auto it = std::find_if(_touches.begin(), _touches.end(), [&](const Touch& t) { return t.id == e.id; });
    switch (e.phase) {
        case PointerPhase::Down: _touches.push_back({e.id, e.position, e.position}); break;
        case PointerPhase::Move:
            if (it != _touches.end()) it->position = e.position;
            break;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            // Erasing shifts the rest down without reordering, which keeps touches in the order
            // they went down.
            if (it != _touches.end()) _touches.erase(it);
            break;
    }
}

// Edges are cleared once and then gathered over the whole queue. A key pressed and released
// between two frames therefore reports both down and up while GetKey is false, so a quick tap is
// not lost.
void Input::BeginFrame() {
    _keysDown.fill(false);
    _keysUp.fill(false);
    _buttonsDown.fill(false);
    _buttonsUp.fill(false);
    _frameEvents.clear();
    // Events queued by the hooks of this frame wait for the next one.
    auto queue = std::move(_queue);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before new
    // changes collect in it.
    _queue.clear();
    // Called even when the queue is empty, so a recorder can count frames. It runs before anything
    // is applied and sees the previous frame's held state.
    if (_frameListener) _frameListener(queue, _overrides);
    for (const Pending& p : queue) {
        auto i = static_cast<size_t>(p.code);
        switch (p.change) {
            case Change::KeyDown:
                // Only a change of state makes an edge: a second KeyDown for a held key sets
                // nothing new.
                if (!_keys[i]) _keysDown[i] = true;
                _keys[i] = true;
                break;
            case Change::KeyUp:
                if (_keys[i]) _keysUp[i] = true;
                _keys[i] = false;
                break;
            case Change::ButtonDown:
                if (!_buttons[i]) _buttonsDown[i] = true;
                _buttons[i] = true;
                break;
            case Change::ButtonUp:
                if (_buttons[i]) _buttonsUp[i] = true;
                _buttons[i] = false;
                break;
            case Change::Stick: _stick = p.value; break;
            case Change::Connected:
                _gamepadConnected = p.code != 0;
                if (!_gamepadConnected) {
                    // The release edges have to be taken from the held flags before fill wipes
                    // them.
                    for (size_t b = 0; b < kButtons; ++b)
                        if (_buttons[b]) _buttonsUp[b] = true;
                    _buttons.fill(false);
                    _stick = {};
                }
                break;
            case Change::Pointer: ApplyPointer(p.pointer); break;
            case Change::Mouse: _mousePosition = p.value; break;
            case Change::ReleaseAll:
                // As on a disconnect, edges come first and clearing second. Axis overrides, the
                // mouse position and the connected flag are left as they are.
                for (size_t k = 0; k < kKeys; ++k)
                    if (_keys[k]) _keysUp[k] = true;
                for (size_t b = 0; b < kButtons; ++b)
                    if (_buttons[b]) _buttonsUp[b] = true;
                _keys.fill(false);
                _buttons.fill(false);
                _stick = {};
                // Each open touch ends with a Cancel at its last position, so a consumer of the
                // event list can drop its drag; this needs the list before it is cleared.
                for (const Touch& t : _touches) _frameEvents.push_back({t.id, PointerPhase::Cancel, t.position, {}});
                _touches.clear();
                break;
        }
    }
}

bool Input::RumbleGamepad(float lowFrequency, float highFrequency, int milliseconds) {
    ++_rumbleRequests;
    if (milliseconds <= 0) return false;
    // Scales 0 to 1 onto the full 16-bit range and truncates: 0.5 gives 32767.
    auto motor = [](float v) { return static_cast<Uint16>(Clamp01(v) * 0xFFFF); };
    bool taken = false;
    // Every open pad is tried, without stopping at the first success. SDL returns 0 when a pad
    // accepted the rumble.
    for (SDL_GameController* c : OpenControllers())
        if (SDL_GameControllerRumble(c, motor(lowFrequency), motor(highFrequency), static_cast<Uint32>(milliseconds)) ==
            0)
            taken = true;
    return taken;
}

// True means the event was input, not that it changed anything: unmapped keys, other mouse buttons
// and unused stick axes are swallowed too.
bool Input::HandleSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return true;  // auto-repeat is not a new press
            Key k = KeyFromScancode(event.key.keysym.scancode);
            if (k == Key::Unknown) return true;
            if (event.type == SDL_KEYDOWN) PressKey(k);
            else ReleaseKey(k);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's mouse copies of them would double them.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            Vec2 p = WindowToScreen(event.button.windowID, event.button.x, event.button.y);
            InjectPointer(kMousePointer, event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, p);
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            Vec2 p = WindowToScreen(event.motion.windowID, event.motion.x, event.motion.y);
            // Asks the queue-end view, so a motion that follows the button press within the same
            // frame already counts as a drag.
            bool held = std::any_of(_queuedPointers.begin(), _queuedPointers.end(),
                                    [](auto& q) { return q.first == kMousePointer; });
            if (held) InjectPointer(kMousePointer, PointerPhase::Move, p);
            else MoveMouse(p);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            // SDL gives finger positions as fractions of the window, so they scale directly to
            // screen pixels: 0.5 on a screen 1920 wide is 960.
            Vec2 p{event.tfinger.x * static_cast<float>(Screen::width()),
                   event.tfinger.y * static_cast<float>(Screen::height())};
            PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                : event.type == SDL_FINGERUP                  ? PointerPhase::Up
                                                              : PointerPhase::Move;
            InjectPointer(static_cast<int64_t>(event.tfinger.fingerId), phase, p);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event SDL passes a device index; the removal event below carries an
            // instance id, hence the different lookups.
            if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) OpenControllers().push_back(c);
            SetGamepadConnected(true);
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto& list = OpenControllers();
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.cdevice.which);
            if (gone) {
                // Taken off the list before closing, so RumbleGamepad cannot reach a closed
                // handle.
                std::erase(list, gone);
                SDL_GameControllerClose(gone);
            }
            // With several pads, the gamepad stays connected until the last one is gone.
            if (list.empty()) SetGamepadConnected(false);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (auto b = ButtonFromSdl(event.cbutton.button)) {
                if (event.type == SDL_CONTROLLERBUTTONDOWN) PressGamepadButton(*b);
                else ReleaseGamepadButton(*b);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's y axis points down; ours up.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // Starts from the queued stick, not from _stick, so that two axis events in one
                // frame both survive. Raw x 32767 queues (1, 0) from rest; raw y -32768 then gives
                // -1, is negated and queues (1, 1).
                Vec2 s = _queuedStick;
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) s.x = StickValue(event.caxis.value);
                else s.y = -StickValue(event.caxis.value);
                SetGamepadStick(s);
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            // Key and button releases may not reach a window without focus, so held controls would
            // otherwise stick.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseAll();
                return true;
            }
            return false;
        default: return false;
    }
}

}  // namespace engine

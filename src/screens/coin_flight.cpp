#include "screens/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.h"
#include "engine/platform/screen.h"
#include "engine/reflection/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "vehicles/a_vehicle_controller.h"
#include "vehicles/player.h"
#include "vehicles/vehicle_selector.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CoinFlight, "CoinFlight", engine::priority::kDefault);

namespace {

constexpr float kPi = 3.14159265f;

float EaseOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

engine::Vec2 Lerp(engine::Vec2 a, engine::Vec2 b, float t) { return a + (b - a) * t; }

// Where coin `i` hangs after popping out, as a direction and a share of the pop radius: spread
// over the upper half around the vehicle by the golden angle, so no two coins take the same place
// and every run draws the same.
engine::Vec2 HangOffset(int i) {
    const float turn = std::fmod(static_cast<float>(i) * 137.508f, 160.0f) + 10;  // 10..170 degrees
    const float reach = 0.55f + 0.45f * std::fmod(static_cast<float>(i) * 0.618034f, 1.0f);
    const float a = turn * kPi / 180;
    return {std::cos(a) * reach, std::sin(a) * reach};
}

}  // namespace

void CoinFlight::Reflect(engine::Reflector& r) {
    ZVBehaviour::Reflect(r);
    r("target", target);
    r("coin", coin);
    r("count", count);
    r("popSeconds", popSeconds);
    r("flySeconds", flySeconds);
    r("stagger", stagger);
    r("popRadius", popRadius);
    r("punchScale", punchScale);
    r("punchSeconds", punchSeconds);
    r("fallbackOrigin", fallbackOrigin);
    r.Op("Play", [this] { Play(); });
}

void CoinFlight::OnEnable() { Play(); }

void CoinFlight::OnDisable() { PutAway(); }

void CoinFlight::PutAway() {
    for (auto& c : _coins)
        if (engine::SceneObject* o = c.get()) o->SetActive(false);
    if (engine::RectTransform* t = target.get()) t->transform().SetLocalScale({1, 1, 1});
    _playing = false;
    _punch = 0;
}

void CoinFlight::Play() {
    PutAway();
    if (!coin || !target || count <= 0) return;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    _origin = fallbackOrigin;
    const engine::Camera* view = engine::Camera::main();
    const VehicleSelector* selector = player() ? player()->vehicleSelector() : nullptr;
    const AVehicleController* vehicle = selector ? selector->activeVehicle() : nullptr;
    if (view && vehicle && w > 0 && h > 0) {
        const engine::Vec3 at = view->WorldToScreenPoint(vehicle->transform().position());
        const engine::Vec2 seen{at.x / w, 1 - at.y / h};  // the world's screen points run downwards
        // Never lower than the fallback: the coins start above the buttons.
        if (seen.x > 0.1f && seen.x < 0.9f && seen.y > 0.1f && seen.y < 0.9f)
            _origin = {seen.x, std::max(seen.y, fallbackOrigin.y)};
    }
    _time = 0;
    _landed = 0;
    _playing = true;
}

void CoinFlight::MakeCoin() {
    engine::SceneObject* picture = coin.get();
    if (!picture || !scene()) return;
    picture->SetActive(false);
    engine::SceneObject* made = scene()->Instantiate(*picture, gameObject());
    if (!made) return;
    made->SetActive(false);
    _coins.emplace_back(made);
}

void CoinFlight::OnUpdate() {
    if (!_playing) return;
    // Made during the first win, one a frame from its first frame on (not while the screen is
    // being shown, when its children are being walked), ahead of the coin leaving: a coin leaves
    // every few frames. Later wins reuse them.
    if (static_cast<int>(_coins.size()) < count) MakeCoin();
    const float dt = scene()->time.unscaledDeltaTime;
    _time += dt;
    if (_punch > 0) _punch = std::max(0.0f, _punch - dt / std::max(punchSeconds, 1e-3f));
    Place(_time);
    if (engine::RectTransform* t = target.get()) {
        const float s = 1 + (punchScale - 1) * _punch;
        t->transform().SetLocalScale({s, s, 1});
    }
    if (_landed >= count && _punch <= 0) _playing = false;
}

void CoinFlight::Place(float elapsed) {
    const engine::RectTransform* own = GetComponent<engine::RectTransform>();
    const engine::RectTransform* into = target.get();
    if (!own || !into) return;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Worked out every frame from the screen as it is now, so a resize mid-flight follows.
    const engine::Vec2 from = own->ScreenToLocal({_origin.x * w, _origin.y * h});
    const engine::Vec2 to = own->ScreenToLocal(into->ScreenCenter());
    const engine::Rect area = own->rect();
    // The path bends out to the right edge, climbs along it and turns into the counter, so the
    // coins pass beside the panels and well above the buttons.
    const float edge = area.x + area.width * 1.02f;
    int landed = 0;
    for (size_t i = 0; i < _coins.size(); ++i) {
        engine::SceneObject* c = _coins[i].get();
        if (!c) continue;
        const float t = elapsed - static_cast<float>(i) * stagger;
        const float flown = (t - popSeconds) / std::max(flySeconds, 1e-3f);
        if (t < 0 || flown >= 1) {
            if (flown >= 1) ++landed;
            c->SetActive(false);
            continue;
        }
        const engine::Vec2 hang = from + HangOffset(static_cast<int>(i)) * popRadius;
        engine::Vec2 at;
        float size;
        if (t < popSeconds) {
            const float k = EaseOut(t / std::max(popSeconds, 1e-3f));
            at = Lerp(from, hang, k);
            size = 0.5f + 0.5f * k;
        } else {
            const float k = flown * flown;  // gathers speed towards the counter
            const engine::Vec2 out{edge, hang.y}, up{edge, to.y};
            const engine::Vec2 a = Lerp(hang, out, k), b = Lerp(out, up, k), c = Lerp(up, to, k);
            at = Lerp(Lerp(a, b, k), Lerp(b, c, k), k);
            size = 1 - 0.25f * k;
        }
        // Set on the transform, so this frame draws it there; the next layout takes it up.
        c->transform().SetLocalPosition({at.x, at.y, 0});
        c->transform().SetLocalScale({size, size, 1});
        c->SetActive(true);
    }
    if (landed > _landed) _punch = 1;
    _landed = landed;
}

}  // namespace game

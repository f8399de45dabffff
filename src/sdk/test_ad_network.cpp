/*
 * Simulates an ad SDK inside the game: ad units move between idle, loading, ready and showing on a
 * clock that Advance drives once a frame, and invented creatives are drawn on an overlay kept
 * across scene loads. Requests change state and views and post events. Advance finishes due loads,
 * updates the ad on screen and then delivers what was posted, so handlers run from the frame loop.
 * Random draws come from one seeded generator, which makes a run repeatable. A full-screen unit
 * has to be loaded before Show, and Close puts it back to idle.
 */
#include "sdk/test_ad_network.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "engine/common/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace sdk {
namespace {

using engine::Color;
using engine::Vec2;

constexpr int kNoFill = 204;
constexpr int kNetworkError = -1009;
constexpr int kNotReady = -24;
constexpr int kDisplayError = -23;
constexpr float kMaxCloseDelay = 5;

// Unpacks 0xRRGGBB: 0xFF7A1A gives red 255/255 = 1, green 122/255 = 0.48 and blue 26/255 = 0.10.
Color Hex(uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

// White shapes the widgets tint: a round dot, rounded rectangles, a vertical gradient.
std::shared_ptr<engine::Sprite> DiscSprite() {
    static std::shared_ptr<engine::Sprite> sprite = [] {
        const int n = 128;
        auto tex = engine::Texture::Create(n, n, Color::Clear());
        const float r = n / 2.0f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Measured from pixel centres, with alpha falling over the last pixel of the
                // radius: 63 or nearer is solid, 63.5 is half transparent, 64 and beyond is clear.
                float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
                tex->SetPixel(x, y, {1, 1, 1, engine::Clamp01(r - d)});
            }
        tex->wrapMode = engine::TextureWrap::Clamp;
        return engine::Sprite::Create(tex);
    }();
    return sprite;
}

// A rounded rectangle of the given proportions (the sprite is stretched over its widget).
std::shared_ptr<engine::Sprite> RoundedSprite(int w, int h, int radius) {
    static std::map<std::tuple<int, int, int>, std::shared_ptr<engine::Sprite>> cache;
    auto key = std::make_tuple(w, h, radius);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto tex = engine::Texture::Create(w, h, Color::Clear());
    const float rr = static_cast<float>(radius);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // The pixel is measured to the nearest point of the rectangle inset by the radius. In
            // a 124 by 38 sprite with radius 12, the left edge at mid-height is 11.5 away and
            // solid, while the corner pixel is about 16.3 away and clear. std::clamp needs its
            // bounds in order, so the radius may be at most half the shorter side.
            float cx = std::clamp(px, rr, w - rr), cy = std::clamp(py, rr, h - rr);
            float d = std::hypot(px - cx, py - cy);
            tex->SetPixel(x, y, {1, 1, 1, engine::Clamp01(rr - d + 0.5f)});
        }
    tex->wrapMode = engine::TextureWrap::Clamp;
    return cache[key] = engine::Sprite::Create(tex);
}

// Made afresh on each call, unlike the shapes above, because its colours are baked into the
// pixels. Dividing by n - 1 makes row 0 exactly `top` and row 63 exactly `bottom`.
std::shared_ptr<engine::Sprite> GradientSprite(Color top, Color bottom) {
    const int n = 64;
    auto tex = engine::Texture::Create(2, n, Color::Clear());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < 2; ++x) tex->SetPixel(x, y, Color::Lerp(top, bottom, static_cast<float>(y) / (n - 1)));
    tex->wrapMode = engine::TextureWrap::Clamp;
    return engine::Sprite::Create(tex);
}

engine::SceneObject* Rect(engine::SceneObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
                          Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
    engine::SceneObject* o = parent->CreateChild(name);
    auto* rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    rt->pivot = pivot;
    return o;
}

engine::SceneObject* Fill(engine::SceneObject* parent, const std::string& name) {
    return Rect(parent, name, {0, 0}, {1, 1}, {}, {});
}

// `hit` is off by default so that decoration lets taps through to the button or sky behind it.
engine::Image* Paint(engine::SceneObject* o, Color color, std::shared_ptr<engine::Sprite> sprite = nullptr,
                     bool hit = false) {
    auto* img = o->AddComponent<engine::Image>();
    img->color = color;
    img->sprite = std::move(sprite);
    img->raycastTarget = hit;
    return img;
}

engine::Text* Label(engine::SceneObject* parent, const std::string& name, const std::string& text, float size,
                    Color color, engine::TextAlignment align = engine::TextAlignment::MiddleCenter) {
    engine::SceneObject* o = Fill(parent, name);
    auto* t = o->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

engine::Button* MakeButton(engine::SceneObject* o, Color color, std::shared_ptr<engine::Sprite> sprite) {
    Paint(o, color, std::move(sprite), true);
    return o->AddComponent<engine::Button>();
}

// The fictional games the test creatives advertise, each with its palette.
struct Creative {
    const char* title;
    const char* tagline;
    uint32_t skyTop, skyBottom, hill, accent, body;
};
// MakeInfo puts an index into this table in the creative identifier and Dress reads it back, so
// reordering the entries changes which picture an identifier means.
constexpr Creative kCreatives[] = {
    {"TURBO TRUCKS", "Race up every hill!", 0x3FA9F5, 0xBDE7FF, 0x5DBB46, 0x2ECC40, 0xE8412C},
    {"JELLY JUMP", "Bounce to the stars!", 0x7B4FD6, 0xF3B6E6, 0xE86FB0, 0xFFB000, 0x35C4B0},
    {"HARBOR BOSS", "Build the biggest port!", 0x0E5A8A, 0x66C7E8, 0x2F8F9D, 0xFF7A1A, 0xF4D03F},
};

// The picture of a full-screen creative: sky, sun, hills, the hero vehicle, title and rating.
void BuildCreative(engine::SceneObject* view) {
    // The sky blocks taps to the game below and covers the whole screen, the bars a screen of
    // another shape leaves included, as a full-screen ad does on a phone: nothing of the game
    // under it is drawn.
    Paint(Fill(view, "Sky"), Color::White(), nullptr, true)->coversScreen = true;
    // Dress finds the parts to recolour and fill by these object names and skips a path it cannot
    // find, so a renamed part would silently keep its placeholder look.
    Paint(Rect(view, "Sun", {1, 1}, {1, 1}, {-250, -1020}, {280, 280}), Hex(0xFFF3B0), DiscSprite());
    Paint(Rect(view, "HillBack", {0, 0}, {0, 0}, {250, 650}, {1900, 1200}), Color::White(), DiscSprite());
    Paint(Rect(view, "HillFront", {1, 0}, {1, 0}, {-100, 420}, {2000, 1100}), Color::White(), DiscSprite());
    engine::SceneObject* hero = Rect(view, "Hero", {0.5f, 0}, {0.5f, 0}, {0, 1335}, {620, 340});
    // The sprites have a fifth of the widget's size in the same proportions, so corners stay round
    // when stretched: 620 by 190 units become 124 by 38 pixels, and radius 12 reads as 60 units.
    Paint(Rect(hero, "Body", {0, 0}, {1, 0}, {0, 150}, {0, 190}), Color::White(), RoundedSprite(124, 38, 12));
    Paint(Rect(hero, "Cabin", {0.62f, 0}, {0.62f, 0}, {0, 290}, {230, 170}), Color::White(), RoundedSprite(46, 34, 10));
    Paint(Rect(hero, "Window", {0.62f, 0}, {0.62f, 0}, {20, 300}, {150, 100}), Hex(0xD6F1FF), RoundedSprite(30, 20, 6));
    for (int i = 0; i < 2; ++i) {
        engine::SceneObject* wheel = Rect(hero, i == 0 ? "WheelBack" : "WheelFront", {i == 0 ? 0.2f : 0.8f, 0},
                                          {i == 0 ? 0.2f : 0.8f, 0}, {0, 70}, {170, 170});
        Paint(wheel, Hex(0x222222), DiscSprite());
        Paint(Rect(wheel, "Hub", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {70, 70}), Hex(0xBFBFBF), DiscSprite());
    }
    engine::SceneObject* title = Rect(view, "Title", {0.5f, 1}, {0.5f, 1}, {0, -520}, {1150, 220});
    // Added before the text so that it is drawn behind it, shifted 8 right and 8 down. Both start
    // empty, and Dress writes the same title into each.
    Label(title, "Shadow", "", 150, Hex(0x000000, 0.35f))
        ->gameObject()
        ->GetComponent<engine::RectTransform>()
        ->anchoredPosition = {8, -8};
    Label(title, "Text", "", 150, Color::White());
    Label(Rect(view, "Tagline", {0.5f, 1}, {0.5f, 1}, {0, -720}, {1100, 120}), "Text", "", 72, Color::White());
    Label(Rect(view, "Rating", {0.5f, 0}, {0.5f, 0}, {0, 800}, {900, 110}), "Text",
          "\u2605\u2605\u2605\u2605\u2605  4.8   \u2022   FREE", 64, Color::White());
    engine::SceneObject* install = Rect(view, "bInstall", {0.5f, 0}, {0.5f, 0}, {0, 560}, {820, 230});
    MakeButton(install, Color::White(), RoundedSprite(164, 46, 23));
    Label(install, "Label", "PLAY FREE", 96, Color::White());
    engine::SceneObject* badge = Rect(view, "AdBadge", {0, 1}, {0, 1}, {130, -110}, {170, 84});
    Paint(badge, Hex(0x000000, 0.45f), RoundedSprite(34, 17, 8));
    Label(badge, "Text", "Ad", 52, Color::White());
    Label(Rect(view, "Network", {0.5f, 0}, {0.5f, 0}, {0, 380}, {1100, 80}), "Text", "", 40, Hex(0xFFFFFF, 0.85f));
}

// The close control of a full-screen ad: a dark round button with a cross, top right.
engine::Button* CloseButton(engine::SceneObject* view) {
    engine::SceneObject* close = Rect(view, "bClose", {1, 1}, {1, 1}, {-120, -120}, {150, 150});
    engine::Button* b = MakeButton(close, Hex(0x000000, 0.6f), DiscSprite());
    Label(close, "Label", "\u00D7", 110, Color::White());
    return b;
}

// Sits on the overlay object and gives the network its frames. Unscaled time lets loads and
// countdowns go on while the game's time scale is zero.
class TestAdNetworkPump final : public engine::Component {
public:
    TestAdNetwork* network = nullptr;
    void OnUpdate() override {
        if (network) network->Advance(scene()->time.unscaledDeltaTime);
    }
};

}  // namespace

void TestAdNetworkSettings::Reflect(engine::Reflector& r) {
    r("fillRate", fillRate);
    r("loadLatency", loadLatency);
    r("loadLatencyFrames", loadLatencyFrames);
    r("loadFailure", loadFailure);
    r("displayFailure", displayFailure);
    r("interstitialRevenue", interstitialRevenue);
    r("rewardedRevenue", rewardedRevenue);
    r("bannerRevenue", bannerRevenue);
    r("countryCode", countryCode);
    r("consentDialogState", consentDialogState);
    // The seed is unsigned but is reflected as an int, through a copy that is written back in case
    // the reflector changed it. The round trip keeps the same unsigned value.
    int s = static_cast<int>(seed);
    r("seed", s);
    seed = static_cast<unsigned>(s);
    r("closeDelay", closeDelay);
    r("rewardedDuration", rewardedDuration);
    r("bannerRefresh", bannerRefresh);
}

// The generator is seeded from _settings because the argument has been moved from. Members are
// initialised in declaration order, so _settings has to be declared before _random.
TestAdNetwork::TestAdNetwork(engine::Scene& scene, TestAdNetworkSettings settings)
    : _scene(scene), _settings(std::move(settings)), _random(_settings.seed) {
    BuildOverlay(scene);
}

TestAdNetwork::~TestAdNetwork() {
    if (engine::SceneObject* o = _overlay.get()) {
        // Must come first: a quitting scene keeps the overlay, and a pump still attached would
        // call into a destroyed network on its next update.
        if (auto* pump = o->GetComponent<TestAdNetworkPump>()) pump->network = nullptr;
        if (!_scene.quitting()) _scene.Destroy(o);
    }
}

// May be called in the middle of a run. Reseeding starts the draws over, so the same seed gives
// the same sequence from here on, while loads already started keep the due time and frame they
// were given.
void TestAdNetwork::Configure(const TestAdNetworkSettings& settings) {
    _settings = settings;
    _settings.closeDelay = std::clamp(_settings.closeDelay, 0.0f, kMaxCloseDelay);
    _settings.fillRate = engine::Clamp01(_settings.fillRate);
    _random.Seed(_settings.seed);
}

engine::SceneObject* TestAdNetwork::overlay() const { return _overlay.get(); }

void TestAdNetwork::Initialize() {
    if (_initialised || _initialising) return;
    _initialising = true;
    Post([this] {
        // Nothing counts as initialised until this is delivered, and the settings are read only
        // then, so a Configure made in between still takes effect.
        _initialised = true;
        _initialising = false;
        _configuration.consentDialogState =
            static_cast<ConsentDialogState>(std::clamp(_settings.consentDialogState, 0, 2));
        _configuration.countryCode = _settings.countryCode;
        if (_verbose) engine::Log::Info("[TestNetwork] initialised for user " + _userId);
        initialised.Invoke(_configuration);
    });
}

AdInfo TestAdNetwork::MakeInfo(AdFormat format, const std::string& adUnit, const std::string& placement) {
    AdInfo info;
    info.adUnitIdentifier = adUnit;
    info.adFormat = AdFormatLabel(format);
    info.networkName = kNetworkName;
    info.networkPlacement = std::string("test_") +
        (format == AdFormat::Interstitial   ? "inter"
             : format == AdFormat::Rewarded ? "rewarded"
                                            : "banner");
    info.placement = placement;
    // A second draw, after the fill draw in FinishLoad. Adding or removing a draw here shifts the
    // outcome of later loads for the same seed.
    int creative = _random.Range(0, static_cast<int>(std::size(kCreatives)));
    // The counter keeps identifiers distinct when a picture repeats: picture 2 with the counter at
    // 7 is test-creative-2-7.
    info.creativeIdentifier = "test-creative-" + std::to_string(creative) + "-" + std::to_string(++_creativeCounter);
    info.revenue = format == AdFormat::Interstitial ? _settings.interstitialRevenue
        : format == AdFormat::Rewarded              ? _settings.rewardedRevenue
                                                    : _settings.bannerRevenue;
    return info;
}

// Notes both a due time and a due frame; Advance goes by the frame when loadLatencyFrames is above
// zero, else by the time. With 3 frames of latency, a load started at frame 100 finishes in the
// Advance that counts 103. Even without latency the load is settled by Advance and not here.
void TestAdNetwork::StartLoad(Unit& unit) {
    unit.state = UnitState::Loading;
    unit.loadDue = _now + std::max(0.0f, _settings.loadLatency);
    unit.loadDueFrame = _frames + _settings.loadLatencyFrames;
    ++_loadsStarted[static_cast<int>(unit.format)];
}

// Settles a due load as a network error, no fill or ready. A failed unit goes back to Idle, where
// Load or CreateBanner can start it again. The posted events go out later in the same Advance.
void TestAdNetwork::FinishLoad(const std::string& adUnit, Unit& unit) {
    AdEvents& ev = events(unit.format);
    if (_settings.loadFailure) {
        unit.state = UnitState::Idle;
        // `ev` belongs to this object and is captured by reference; key and info are copied, as
        // the unit may have changed before delivery.
        Post([&ev, adUnit] { ev.loadFailed.Invoke(adUnit, AdError{kNetworkError, "network error"}); });
        return;
    }
    // Every load draws, so the outcome of each load depends only on the seed and its rank.
    if (_random.Value() >= _settings.fillRate || _settings.fillRate <= 0) {
        // A fill rate of 0.7 fills on a draw of 0.69 and fails on 0.7. The unit keeps its earlier
        // info, so a banner whose refresh fails goes on showing the old creative.
        unit.state = UnitState::Idle;
        Post([&ev, adUnit] { ev.loadFailed.Invoke(adUnit, AdError{kNoFill, "no fill"}); });
        return;
    }
    unit.state = UnitState::Ready;
    unit.info = MakeInfo(unit.format, adUnit, unit.placement);
    AdInfo info = unit.info;
    Post([&ev, adUnit, info] { ev.loaded.Invoke(adUnit, info); });
    // A banner already on screen changes picture at once and earns its impression here; for a
    // hidden one ShowBanner does both. `loaded` is posted first, so handlers hear of the ad before
    // its revenue.
    if (unit.format == AdFormat::Banner && unit.bannerShown) {
        Dress(_banner.get(), info);
        RefreshBannerView();
        Post([&ev, adUnit, info] { ev.revenuePaid.Invoke(adUnit, info); });
    }
}

// The banner units share one view, visible while a shown unit has received a creative. Testing the
// info instead of the Ready state keeps the strip up while a refresh is loading.
void TestAdNetwork::RefreshBannerView() {
    bool show = false;
    for (auto& [adUnit, u] : _units)
        show |= u.format == AdFormat::Banner && u.bannerShown && !u.info.creativeIdentifier.empty();
    if (auto* b = _banner.get()) b->SetActive(show);
}

void TestAdNetwork::Load(AdFormat format, const std::string& adUnit) {
    // Banners are loaded by CreateBanner and their own refresh, so here they are turned away
    // without an event, as is an empty key.
    if (format == AdFormat::Banner || adUnit.empty()) return;
    Unit& unit = _units[adUnit];
    unit.format = format;
    if (unit.state != UnitState::Idle) return;  // already loading, loaded or on screen
    StartLoad(unit);
}

bool TestAdNetwork::IsReady(AdFormat format, const std::string& adUnit) const {
    auto it = _units.find(adUnit);
    // A load may finish before initialisation is delivered; it is not reported as ready until
    // then.
    return _initialised && it != _units.end() && it->second.format == format && it->second.state == UnitState::Ready;
}

void TestAdNetwork::Show(AdFormat format, const std::string& adUnit) {
    auto it = _units.find(adUnit);
    AdEvents& ev = events(format);
    // Refused without touching the unit, so a ready ad stays ready when another one is in its way.
    if (it == _units.end() || it->second.state != UnitState::Ready || it->second.format != format || _showing) {
        AdInfo info = it != _units.end() ? it->second.info : AdInfo{};
        Post([&ev, adUnit, info] { ev.displayFailed.Invoke(adUnit, AdError{kNotReady, "ad not ready"}, info); });
        return;
    }
    Unit& unit = it->second;
    AdInfo info = unit.info;
    if (_settings.displayFailure) {
        unit.state = UnitState::Idle;  // a failed ad is spent
        Post([&ev, adUnit, info] { ev.displayFailed.Invoke(adUnit, AdError{kDisplayError, "display failed"}, info); });
        return;
    }
    unit.state = UnitState::Showing;
    // Takes the single full-screen slot: until Close empties it, another Show fails as not ready.
    _showing = Showing{adUnit, format, 0, false};
    engine::SceneObject* view = format == AdFormat::Rewarded ? _rewarded.get() : _interstitial.get();
    if (view) {
        Dress(view, info);
        view->SetActive(true);
    }
    if (format == AdFormat::Rewarded) {
        if (auto* e = _rewardEarned.get()) e->SetActive(false);
    }
    // Sets the countdown, close button or progress for time zero now, because the view is reused
    // and still holds what the last ad left.
    UpdateShowing();
    Post([&ev, adUnit, info] {
        ev.displayed.Invoke(adUnit, info);
        ev.revenuePaid.Invoke(adUnit, info);
    });
}

// Ends the ad whatever its progress: the close delay only hides the button and is not checked
// here. Closing a rewarded ad early empties the slot before UpdateShowing reaches the end, so
// `hidden` comes without rewardReceived.
void TestAdNetwork::Close() {
    if (!_showing) return;
    Showing s = *_showing;
    _showing.reset();
    if (auto* v = _interstitial.get()) v->SetActive(false);
    if (auto* v = _rewarded.get()) v->SetActive(false);
    AdInfo info;
    if (auto it = _units.find(s.adUnit); it != _units.end()) {
        info = it->second.info;
        // The ad is used up, and the unit must be loaded again before the next Show.
        it->second.state = UnitState::Idle;
    }
    AdEvents& ev = events(s.format);
    std::string adUnit = s.adUnit;
    Post([&ev, adUnit, info] { ev.hidden.Invoke(adUnit, info); });
}

void TestAdNetwork::Click() {
    if (!_showing) return;
    AdInfo info = _units[_showing->adUnit].info;
    AdEvents& ev = events(_showing->format);
    std::string adUnit = _showing->adUnit;
    Post([&ev, adUnit, info] { ev.clicked.Invoke(adUnit, info); });
}

void TestAdNetwork::UpdateShowing() {
    if (!_showing) return;
    const double t = _showing->elapsed;
    if (_showing->format == AdFormat::Interstitial) {
        // With a closeDelay of 5 and 3.2 seconds elapsed, 1.8 are left and the badge reads 2; at 0
        // the close button takes its place.
        double left = _settings.closeDelay - t;
        bool closable = left <= 0;
        if (auto* b = _interstitialClose.get()) b->gameObject()->SetActive(closable);
        if (auto* badge = _countdownBadge.get()) badge->SetActive(!closable);
        if (auto* text = _countdown.get(); text && !closable)
            text->SetText(std::to_string(static_cast<int>(std::ceil(left))));
        return;
    }
    // The lower bound avoids a division by zero; a duration of 0 then earns the reward once 0.01
    // seconds have passed.
    float duration = std::max(_settings.rewardedDuration, 0.01f);
    float k = engine::Clamp01(static_cast<float>(t / duration));
    if (auto* fill = _progressFill.get()) fill->SetFillAmount(k);
    if (!_showing->rewarded && k >= 1) {
        // Latched, so the reward is posted once however long the ad stays open with a full bar.
        _showing->rewarded = true;
        AdInfo info = _units[_showing->adUnit].info;
        AdEvents& ev = events(AdFormat::Rewarded);
        std::string adUnit = _showing->adUnit;
        Post([&ev, adUnit, info] { ev.rewardReceived.Invoke(adUnit, info); });
        if (auto* e = _rewardEarned.get()) e->SetActive(true);
    }
    if (auto* text = _rewardText.get()) {
        // Rounded up: with 7.5 of 10 seconds gone, the text says 3 s while the bar stands at 0.75.
        int left = static_cast<int>(std::ceil(duration - t));
        text->SetText(_showing->rewarded ? "Reward earned" : "Reward in " + std::to_string(std::max(left, 0)) + " s");
    }
}

// Places the shared strip and starts the first load; nothing appears until ShowBanner. Called
// again for a unit that is loading or ready, it only moves the strip.
void TestAdNetwork::CreateBanner(const std::string& adUnit, BannerPosition position) {
    if (adUnit.empty()) return;
    Unit& unit = _units[adUnit];
    unit.format = AdFormat::Banner;
    if (auto* rt = _banner ? _banner->GetComponent<engine::RectTransform>() : nullptr) {
        bool top = position == BannerPosition::TopCenter;
        rt->anchorMin = {0, top ? 1.0f : 0.0f};
        rt->anchorMax = {1, top ? 1.0f : 0.0f};
        rt->pivot = {0.5f, top ? 1.0f : 0.0f};
    }
    if (unit.state == UnitState::Idle) StartLoad(unit);
}

// Reaches creatives that finish loading later; one already loaded keeps the placement it was
// given. An unknown unit is ignored, so CreateBanner has to come first.
void TestAdNetwork::SetBannerPlacement(const std::string& adUnit, const std::string& placement) {
    if (auto it = _units.find(adUnit); it != _units.end()) it->second.placement = placement;
}

void TestAdNetwork::ShowBanner(const std::string& adUnit) {
    auto it = _units.find(adUnit);
    if (it == _units.end() || it->second.format != AdFormat::Banner || it->second.bannerShown) return;
    Unit& unit = it->second;
    unit.bannerShown = true;
    // The picture gets a full refresh period from now, however long ago it was loaded.
    unit.bannerNext = _now + _settings.bannerRefresh;
    RefreshBannerView();
    if (unit.state == UnitState::Ready) {
        // Each time a loaded creative comes on screen is one paid impression.
        Dress(_banner.get(), unit.info);
        AdInfo info = unit.info;
        AdEvents& ev = events(AdFormat::Banner);
        Post([&ev, adUnit, info] { ev.revenuePaid.Invoke(adUnit, info); });
    }
}

// The unit keeps its creative and Advance stops refreshing it. If it is still ready, the next
// ShowBanner brings the same picture back as a new paid impression.
void TestAdNetwork::HideBanner(const std::string& adUnit) {
    auto it = _units.find(adUnit);
    if (it == _units.end() || it->second.format != AdFormat::Banner) return;
    it->second.bannerShown = false;
    RefreshBannerView();
}

bool TestAdNetwork::bannerShown() const {
    for (auto& [unit, u] : _units)
        if (u.format == AdFormat::Banner && u.bannerShown) return true;
    return false;
}

void TestAdNetwork::Advance(float unscaledDelta) {
    _now += unscaledDelta;
    ++_frames;
    // No handler runs inside this loop, since FinishLoad only posts. A handler that called Load
    // here could add units to the container being walked.
    for (auto& [adUnit, unit] : _units) {
        if (unit.state == UnitState::Loading) {
            // The small tolerance absorbs rounding in the summed frame times, which could
            // otherwise delay a load by a frame.
            bool due = _settings.loadLatencyFrames > 0 ? _frames >= unit.loadDueFrame : _now + 1e-9 >= unit.loadDue;
            if (due) FinishLoad(adUnit, unit);
        } else if (unit.format == AdFormat::Banner && unit.bannerShown && unit.state == UnitState::Ready &&
                   _settings.bannerRefresh > 0 && _now >= unit.bannerNext) {
            unit.bannerNext = _now + _settings.bannerRefresh;
            StartLoad(unit);  // the next creative; it pays once it is on screen
        }
    }
    if (_showing) {
        _showing->elapsed += unscaledDelta;
        UpdateShowing();
    }
    // Handlers may call back into the network: what they cause is delivered on a later frame.
    std::deque<std::function<void()>> due;
    due.swap(_queue);
    for (auto& event : due) event();
}

// Gives a view the look of one creative. The full-screen views and the banner have different
// parts, so each path is tried and a missing one is skipped.
void TestAdNetwork::Dress(engine::SceneObject* view, const AdInfo& info) {
    if (!view) return;
    size_t index = 0;
    const std::string prefix = "test-creative-";
    // The number after the prefix picks the picture: atoi stops at the next dash, so
    // test-creative-2-7 gives 2, HARBOR BOSS. The remainder keeps a larger number inside the
    // table, and an identifier without the prefix falls back to entry 0.
    if (info.creativeIdentifier.rfind(prefix, 0) == 0)
        index = static_cast<size_t>(std::atoi(info.creativeIdentifier.c_str() + prefix.size())) % std::size(kCreatives);
    const Creative& c = kCreatives[index];
    auto paint = [view](const char* path, Color color) {
        if (engine::SceneObject* o = view->Find(path))
            if (auto* img = o->GetComponent<engine::Image>()) img->color = color;
    };
    auto text = [view](const char* path, const std::string& value) {
        if (engine::SceneObject* o = view->Find(path))
            if (auto* t = o->GetComponent<engine::Text>()) t->SetText(value);
    };
    if (engine::SceneObject* sky = view->Find("Sky"))
        if (auto* img = sky->GetComponent<engine::Image>())
            img->sprite = GradientSprite(Hex(c.skyTop), Hex(c.skyBottom));
    paint("HillBack", Color::Lerp(Hex(c.hill), Color::White(), 0.25f));
    paint("HillFront", Hex(c.hill));
    paint("Hero/Body", Hex(c.body));
    paint("Hero/Cabin", Color::Lerp(Hex(c.body), Color::Black(), 0.15f));
    paint("bInstall", Hex(c.accent));
    paint("bBanner/Icon", Hex(c.body));
    text("Title/Text", c.title);
    text("Title/Shadow", c.title);
    text("Tagline/Text", c.tagline);
    text("bBanner/Name", c.title);
    text("bBanner/Icon/Letter", std::string(1, c.title[0]));
    text("Network", std::string("Test ad \u2022 ") + info.networkName);
}

// Shows a snapshot: the text is put together once, so later changes appear only when the screen is
// opened again. An older panel is destroyed first.
void TestAdNetwork::ShowDebugger() {
    engine::SceneObject* root = _overlay.get();
    if (!root) return;
    if (engine::SceneObject* old = _debugger.get()) _scene.DestroyImmediate(old);
    engine::SceneObject* panel = Fill(root, "Debugger");
    Paint(panel, Hex(0x101820, 0.94f), nullptr, true);
    Label(Rect(panel, "Title", {0.5f, 1}, {0.5f, 1}, {0, -140}, {1100, 120}), "Text", "Test ad network", 72,
          Color::White());
    // Indexed by the unit's state, so the order has to match UnitState.
    const char* states[] = {"idle", "loading", "ready", "showing"};
    std::string lines = std::string("initialised: ") + (_initialised ? "yes" : "no") +
        "   SDK key: " + (_keySet ? "set" : "missing") + "   consent: " + (_consent ? "yes" : "no") + "\n" +
        "country: " + _configuration.countryCode + "\n\n";
    for (const auto& [adUnit, unit] : _units)
        lines += std::string(AdFormatLabel(unit.format)) + "  " + adUnit + "  " + states[static_cast<int>(unit.state)] +
            "\n";
    if (_units.empty()) lines += "no ad units\n";
    engine::Text* body = Label(Rect(panel, "Units", {0.5f, 1}, {0.5f, 1}, {0, -900}, {1100, 1300}), "Text", lines, 44,
                               Hex(0xC8D4E6), engine::TextAlignment::UpperLeft);
    body->wrap = true;
    engine::SceneObject* close = Rect(panel, "bClose", {0.5f, 0}, {0.5f, 0}, {0, 220}, {700, 170});
    MakeButton(close, Hex(0xD9452B), nullptr)->onClick.AddListener([this] {
        if (engine::SceneObject* d = _debugger.get()) _scene.Destroy(d);
        // Cleared here so that debuggerShown turns false without waiting for the object to go.
        _debugger.Reset();
    });
    Label(close, "Text", "CLOSE", 64, Color::White());
    _debugger = panel;
}

bool TestAdNetwork::debuggerShown() const { return static_cast<bool>(_debugger); }

void TestAdNetwork::BuildOverlay(engine::Scene& scene) {
    engine::SceneObject* root = scene.CreateObject("AdOverlay");
    // Keeps the views and the pump when the game loads another scene; without the pump no load
    // would finish and no event would be delivered.
    scene.DontDestroyOnLoad(root);
    auto* rootRect = root->AddComponent<engine::RectTransform>();
    rootRect->anchorMin = {0, 0};
    rootRect->anchorMax = {1, 1};
    rootRect->sizeDelta = {};
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 1000;  // above the game and the kit's panels
    canvas->expand = true;  // a full-screen ad covers the whole screen, the banner sits at its foot
    root->AddComponent<TestAdNetworkPump>()->network = this;
    _overlay = root;

    // The banner first: a full-screen ad covers it, as on a phone.
    engine::SceneObject* banner = Rect(root, "Banner", {0, 0}, {1, 0}, {}, {0, kBannerHeight}, {0.5f, 0});
    engine::SceneObject* face = Rect(banner, "bBanner", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {1040, 150});
    // The shown banner units share this strip, so a tap is reported for each of them.
    MakeButton(face, Hex(0xFFFFFF), nullptr)->onClick.AddListener([this] {
        for (auto& [adUnit, u] : _units)
            if (u.format == AdFormat::Banner && u.bannerShown) {
                AdInfo info = u.info;
                AdEvents& ev = events(AdFormat::Banner);
                std::string unit = adUnit;
                Post([&ev, unit, info] { ev.clicked.Invoke(unit, info); });
            }
    });
    engine::SceneObject* icon = Rect(face, "Icon", {0, 0.5f}, {0, 0.5f}, {90, 0}, {120, 120});
    Paint(icon, Hex(0xE8412C), RoundedSprite(24, 24, 6));
    Label(icon, "Letter", "", 72, Color::White());
    // Dress writes to the path bBanner/Name itself, so the text sits on this object and not on a
    // child, as Label would have it.
    engine::SceneObject* name = Rect(face, "Name", {0, 0.5f}, {1, 0.5f}, {60, 22}, {-440, 70});
    name->GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.5f};
    auto* nameText = name->AddComponent<engine::Text>();
    nameText->fontSize = 54;
    nameText->color = Hex(0x1E2A38);
    nameText->alignment = engine::TextAlignment::MiddleLeft;
    nameText->raycastTarget = false;
    Label(Rect(face, "Sub", {0, 0.5f}, {1, 0.5f}, {60, -36}, {-440, 50}), "Text",
          "\u2605\u2605\u2605\u2605\u2605  Free on the store", 36, Hex(0x6B7785), engine::TextAlignment::MiddleLeft);
    engine::SceneObject* get = Rect(face, "Get", {1, 0.5f}, {1, 0.5f}, {-120, 0}, {190, 90});
    Paint(get, Hex(0x1A73E8), RoundedSprite(40, 19, 9));
    Label(get, "Text", "GET", 48, Color::White());
    engine::SceneObject* adTag = Rect(face, "AdBadge", {1, 1}, {1, 1}, {-34, -20}, {60, 34});
    Paint(adTag, Hex(0xF2B705), RoundedSprite(16, 9, 3));
    Label(adTag, "Text", "Ad", 26, Color::White());
    banner->SetActive(false);
    _banner = banner;

    engine::SceneObject* inter = Fill(root, "Interstitial");
    BuildCreative(inter);
    engine::SceneObject* badge = Rect(inter, "Countdown", {1, 1}, {1, 1}, {-120, -120}, {150, 150});
    Paint(badge, Hex(0x000000, 0.6f), DiscSprite());
    _countdown = Label(badge, "Text", "5", 80, Color::White());
    _countdownBadge = badge;
    _interstitialClose = CloseButton(inter);
    _interstitialClose->onClick.AddListener([this] { Close(); });
    inter->Find("bInstall")->GetComponent<engine::Button>()->onClick.AddListener([this] { Click(); });
    inter->SetActive(false);
    _interstitial = inter;

    engine::SceneObject* rew = Fill(root, "Rewarded");
    BuildCreative(rew);
    engine::SceneObject* bar = Rect(rew, "Progress", {0.5f, 1}, {0.5f, 1}, {6, -120}, {740, 36});
    Paint(bar, Hex(0x000000, 0.45f), RoundedSprite(74, 4, 2));
    engine::SceneObject* fill = Rect(bar, "Fill", {0, 0}, {1, 1}, {}, {});
    _progressFill = Paint(fill, Hex(0xFFD23F), RoundedSprite(74, 4, 2));
    _progressFill->imageType = engine::ImageType::Filled;
    _progressFill->fillMethod = engine::FillMethod::Horizontal;
    _progressFill->SetFillAmount(0);
    engine::SceneObject* reward = Rect(rew, "tReward", {0.5f, 1}, {0.5f, 1}, {6, -200}, {740, 90});
    _rewardText = Label(reward, "Text", "", 52, Color::White());
    engine::SceneObject* earned = Rect(rew, "RewardEarned", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 150}, {900, 360});
    Paint(earned, Hex(0xFFFFFF, 0.95f), RoundedSprite(90, 36, 10));
    Label(earned, "Check", "\u2714", 130, Hex(0x2ECC40), engine::TextAlignment::UpperCenter)
        ->gameObject()
        ->GetComponent<engine::RectTransform>()
        ->anchoredPosition = {0, -30};
    Label(earned, "Text", "Reward earned!", 80, Hex(0x1E2A38), engine::TextAlignment::LowerCenter)
        ->gameObject()
        ->GetComponent<engine::RectTransform>()
        ->anchoredPosition = {0, 40};
    earned->SetActive(false);
    _rewardEarned = earned;
    // UpdateShowing does not hide this button as it does the interstitial's, so the player can
    // leave before earning the reward.
    _rewardedClose = CloseButton(rew);
    _rewardedClose->onClick.AddListener([this] { Close(); });
    rew->Find("bInstall")->GetComponent<engine::Button>()->onClick.AddListener([this] { Click(); });
    rew->SetActive(false);
    _rewarded = rew;
}

}  // namespace sdk

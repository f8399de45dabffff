#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/platform/screen.h"
#include "engine/render/particle_system.h"
#include "engine/save_store_fixture.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/carousel.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_test_scene.h"
#include "flow/game.h"
#include "flow/game_scene_fixture.h"
#include "flow/map.h"
#include "screens/coin_flight.h"
#include "services/gdpr_manager.h"
#include "services/i18n_manager.h"
#include "services/i18n_resources_manager.h"
#include "services/setting_manager.h"
#include "services/zv_manager.h"
#include "vehicles/hud_type.h"
#include "vehicles/player.h"
#include "vehicles/player_input.h"

using namespace engine;
using States = game::Game::States;

namespace {

std::string PathOf(const SceneObject* o) {
    std::string path = o->name;
    for (const SceneObject* p = o->parent(); p; p = p->parent()) path = p->name + "/" + path;
    return path;
}

bool Contains(const Rect& outer, const Rect& inner) {
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
        inner.y + inner.height <= outer.y + outer.height + e;
}

float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool IsAncestor(const SceneObject* a, const SceneObject* b) {
    for (const SceneObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

Canvas* RootCanvasOf(const SceneObject* o) {
    Canvas* found = nullptr;
    for (const SceneObject* p = o; p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) found = c;
    return found;
}

// The canvas's safe area in screen pixels (UI space).
Rect SafeOnScreen(const Canvas& canvas) {
    const Rect root = canvas.rectTransform()->ScreenRect();
    const float s = canvas.scaleFactor();
    return {root.x + canvas.safeInsetMin.x * s, root.y + canvas.safeInsetMin.y * s,
            root.width - (canvas.safeInsetMin.x + canvas.safeInsetMax.x) * s,
            root.height - (canvas.safeInsetMin.y + canvas.safeInsetMax.y) * s};
}

// A widget a finger can press: a selectable control, a stick or a swipe strip whose graphic takes
// pointers now (shown, a raycast target, not in a group that lets pointers through, not clear).
bool IsInteractive(const SceneObject* o) {
    const Graphic* g = nullptr;
    if (auto* s = o->GetComponent<Selectable>(); s && s->isActiveAndEnabled())
        g = s->targetGraphic ? s->targetGraphic.get() : o->GetComponent<Graphic>();
    else if (o->GetComponent<Joystick>() || o->GetComponent<Carousel>()) g = o->GetComponent<Graphic>();
    return g && g->isActiveAndEnabled() && g->raycastTarget && g->groupBlocksRaycasts();
}

// The gap between two rectangles along the axis that separates them most (0 when they overlap).
float Gap(const Rect& a, const Rect& b) {
    const float dx = std::max(a.x - (b.x + b.width), b.x - (a.x + a.width));
    const float dy = std::max(a.y - (b.y + b.height), b.y - (a.y + a.height));
    return std::max({dx, dy, 0.0f});
}

// Where a text's lines are drawn in its rectangle (screen pixels), placed as its alignment says.
Rect DrawnTextRect(const Text& t, const Rect& rect, float scale) {
    const float w = std::min(t.renderedSize().x * scale, rect.width),
                h = std::min(t.renderedSize().y * scale, rect.height);
    const int a = static_cast<int>(t.alignment);
    const float x = rect.x + (rect.width - w) * static_cast<float>(a % 3) / 2;
    // Rows of alignments run from the top; screen rectangles here grow upwards.
    const float y = rect.y + (rect.height - h) * static_cast<float>(2 - a / 3) / 2;
    return {x, y, w, h};
}

// What a text takes on screen: the plain panel drawn behind it (the nearest shown image above it
// that takes no pointers and holds the text), or the lines it draws.
const SceneObject* BoxOf(const SceneObject* text, const Canvas& canvas, Rect& box) {
    const Rect own = text->GetComponent<RectTransform>()->ScreenRect();
    const Rect whole = canvas.rectTransform()->ScreenRect();
    for (const SceneObject* p = text->parent(); p; p = p->parent()) {
        const Image* panel = p->GetComponent<Image>();
        const RectTransform* rt = p->GetComponent<RectTransform>();
        if (!panel || !rt || !panel->isActiveAndEnabled() || panel->raycastTarget || panel->drawColor().a <= 0)
            continue;
        const Rect r = rt->ScreenRect();
        if (r.width >= whole.width - 1 && r.height >= whole.height - 1) break;  // a shade over the screen
        if (Contains(r, own)) {
            box = r;
            return p;
        }
    }
    box = DrawnTextRect(*text->GetComponent<Text>(), own, canvas.scaleFactor());
    return text;
}

// The faults of the screen shown under `roots`, one line each: two interactive widgets that
// overlap (a widget covering its whole canvas, a tap-outside-to-close backdrop, is left out; so
// are panels scrolled by a carousel), an interactive widget smaller than a finger (160 reference
// pixels either way), a text that overflows its rectangle, a text (with the panel behind it) that
// comes closer than a clear gap to a control it is not part of or to another text, and an
// interactive widget or a text outside its canvas's safe area.
constexpr float kMinTouch = 160;
constexpr float kMinGap = 32;

std::vector<std::string> LayoutFaults(const std::vector<SceneObject*>& roots) {
    std::vector<std::string> faults;
    struct Widget {
        const SceneObject* object;
        Rect rect;
    };
    std::vector<Widget> widgets, texts;
    for (SceneObject* root : roots) {
        if (!root->activeInHierarchy()) continue;
        std::vector<SceneObject*> objects{root};
        for (size_t i = 0; i < objects.size(); ++i)
            for (const auto& child : objects[i]->children())
                if (child->activeSelf()) objects.push_back(child.get());
        for (SceneObject* o : objects) {
            const RectTransform* rt = o->GetComponent<RectTransform>();
            Canvas* canvas = RootCanvasOf(o);
            if (!rt || !canvas) continue;
            bool scrolled = false;
            for (const SceneObject* p = o->parent(); p && !scrolled; p = p->parent())
                scrolled = p->GetComponent<Carousel>() != nullptr;
            const Rect rect = rt->ScreenRect();
            const Rect safe = SafeOnScreen(*canvas);
            if (const Text* t = o->GetComponent<Text>();
                t && t->isActiveAndEnabled() && !t->text.empty() && t->drawColor().a > 0) {
                if (t->Overflows())
                    faults.push_back("text \"" + t->text + "\" overflows " + PathOf(o) + " (" +
                                     std::to_string(t->renderedSize().x) + " x " + std::to_string(t->renderedSize().y) +
                                     " in " + std::to_string(rt->rect().width) + " x " +
                                     std::to_string(rt->rect().height) + ")");
                if (!scrolled && !Contains(safe, rect)) faults.push_back("text " + PathOf(o) + " leaves the safe area");
                bool onControl = false;
                for (const SceneObject* p = o; p && !onControl; p = p->parent()) onControl = IsInteractive(p);
                if (!scrolled && !onControl) {
                    Rect box;
                    const SceneObject* owner = BoxOf(o, *canvas, box);
                    if (std::none_of(texts.begin(), texts.end(), [&](const Widget& w) { return w.object == owner; }))
                        texts.push_back({owner, box});
                }
            }
            if (!IsInteractive(o) || scrolled) continue;
            const Rect whole = canvas->rectTransform()->ScreenRect();
            if (rect.width >= whole.width - 1 && rect.height >= whole.height - 1) continue;
            if (std::min(rect.width, rect.height) < 1) continue;
            if (!Contains(safe, rect)) faults.push_back(PathOf(o) + " leaves the safe area");
            const float reference = std::min(rect.width, rect.height) / canvas->scaleFactor();
            if (reference < kMinTouch - 0.5f)
                faults.push_back(PathOf(o) + " is " + std::to_string(static_cast<int>(reference)) +
                                 " reference pixels across, less than a finger");
            widgets.push_back({o, rect});
        }
    }
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            const Widget &a = widgets[i], &b = widgets[j];
            if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
            if (OverlapArea(a.rect, b.rect) > 1) faults.push_back(PathOf(a.object) + " overlaps " + PathOf(b.object));
        }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Widget &a = texts[i], &b = texts[j];
            if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
            if (Contains(a.rect, b.rect) || Contains(b.rect, a.rect)) continue;
            const float gap = Gap(a.rect, b.rect) / RootCanvasOf(a.object)->scaleFactor();
            if (gap < kMinGap - 0.5f)
                faults.push_back("text " + PathOf(a.object) + " is " + std::to_string(static_cast<int>(gap)) +
                                 " reference pixels from text " + PathOf(b.object));
        }
    for (const Widget& t : texts)
        for (const Widget& w : widgets) {
            if (t.object == w.object || IsAncestor(t.object, w.object) || IsAncestor(w.object, t.object)) continue;
            if (Contains(w.rect, t.rect)) continue;  // the face of a clear control laid over it
            const float gap = Gap(t.rect, w.rect) / RootCanvasOf(w.object)->scaleFactor();
            if (gap < kMinGap - 0.5f)
                faults.push_back("text " + PathOf(t.object) + " is " + std::to_string(static_cast<int>(gap)) +
                                 " reference pixels from " + PathOf(w.object));
        }
    return faults;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// The checker itself finds each kind of fault in a small layout built to have it.
class LayoutFaultsTest : public ui_testing::UiTest {};

TEST_F(LayoutFaultsTest, FindsOverlapsOverflowsAndWidgetsOutsideTheSafeArea) {
    MakeCanvas();
    canvas->safeInsetMax = {0, 100};
    SceneObject* root = canvas->gameObject();
    AddWidget("A", {100, 100, 300, 300})->AddComponent<Button>();
    AddWidget("Small", {500, 600, 300, 120})->AddComponent<Button>();
    AddWidget("B", {900, 100, 300, 300})->AddComponent<Button>();
    AddWidget("Backdrop", {0, 0, 1248, 2688})->AddComponent<Button>();  // covers the canvas: left out
    SceneObject* label = AddWidget("Label", {100, 1000, 300, 100});
    label->GetComponent<Image>()->raycastTarget = false;
    Text* text = label->AddComponent<Text>();
    text->text = "FITS";
    text->fontSize = 60;
    UiSystem::Of(scene).Layout();
    EXPECT_EQ(Join(LayoutFaults({root})), "\n  Canvas/Small is 120 reference pixels across, less than a finger");
    scene.Find("Canvas/Small")->SetActive(false);
    EXPECT_EQ(Join(LayoutFaults({root})), "");

    // B slides onto A, the label gets a text too long for it, A climbs under the status bar.
    auto* b = scene.Find("Canvas/B")->GetComponent<RectTransform>();
    b->anchoredPosition = {300, 300};
    text->text = "A LABEL FAR TOO LONG FOR ITS SMALL RECTANGLE";
    scene.Find("Canvas/A")->GetComponent<RectTransform>()->anchoredPosition = {100, 2500};
    b->anchoredPosition = {150, 2450};
    UiSystem::Of(scene).Layout();
    const std::string faults = Join(LayoutFaults({root}));
    EXPECT_NE(faults.find("Canvas/A overlaps Canvas/B"), std::string::npos) << faults;
    EXPECT_NE(faults.find("overflows Canvas/Label"), std::string::npos) << faults;
    EXPECT_NE(faults.find("Canvas/A leaves the safe area"), std::string::npos) << faults;
    // A widget hidden by its canvas group takes no pointers and overlaps nothing.
    scene.Find("Canvas/B")->GetComponent<Image>()->SetGroup(0, false);
    EXPECT_EQ(Join(LayoutFaults({root})).find("overlaps"), std::string::npos);
}

// A text keeps a clear gap from the controls and the texts around it, measured from the panel it
// sits on; the label of a control is part of it.
TEST_F(LayoutFaultsTest, FindsATextOrItsPanelTouchingAControl) {
    MakeCanvas();
    SceneObject* root = canvas->gameObject();
    SceneObject* hint = AddWidget("Hint", {100, 1000, 800, 300});
    hint->GetComponent<Image>()->raycastTarget = false;
    SceneObject* label = AddWidget("Label", {40, 40, 720, 220}, hint);
    label->GetComponent<Image>()->raycastTarget = false;
    label->AddComponent<Text>()->text = "HINT";
    SceneObject* below = AddWidget("Below", {100, 790, 800, 200});  // 10 under the panel, 50 under its text
    below->AddComponent<Button>();
    SceneObject* caption = AddWidget("Caption", {20, 20, 760, 160}, below);
    caption->GetComponent<Image>()->raycastTarget = false;
    caption->AddComponent<Text>()->text = "GO";
    UiSystem::Of(scene).Layout();
    EXPECT_EQ(Join(LayoutFaults({root})), "\n  text Canvas/Hint is 10 reference pixels from Canvas/Below");
    below->GetComponent<RectTransform>()->anchoredPosition = {100, 760};
    UiSystem::Of(scene).Layout();
    EXPECT_EQ(Join(LayoutFaults({root})), "");
    SceneObject* above = AddWidget("Above", {100, 1310, 800, 100});  // a line of text just over the panel
    above->GetComponent<Image>()->raycastTarget = false;
    above->AddComponent<Text>()->text = "MORE";
    UiSystem::Of(scene).Layout();
    const std::string faults = Join(LayoutFaults({root}));
    EXPECT_NE(faults.find("text Canvas/Above is"), std::string::npos) << faults;
    EXPECT_NE(faults.find("from text Canvas/Hint"), std::string::npos) << faults;
}

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {{"9:16", 1080, 1920}, {"9:19.5", 1248, 2704}, {"9:21", 1080, 2520}, {"3:4", 1536, 2048}};

// Every screen of the shipped game, at the four portrait shapes: home, settings, the consent
// dialog's three steps, the shop, play with each vehicle's control panel (at the start of a life,
// with the vehicle carousel, and after its first input), the lose screen and the win screen with
// everything it can show at once. No two controls overlap, no text overflows,
// nothing leaves the safe area.
TEST(ScreenLayout, EveryScreenFitsEveryShapeWithoutOverlaps) {
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    auto frame = [&](int n = 1) {
        for (int i = 0; i < n; ++i) scene.Frame(0.02f);
    };
    frame(3);
    auto* hub = zorvan::kitbag::ZVManager::instance.get();
    ASSERT_TRUE(hub && hub->settingManager && hub->gdprManager);
    auto* g = root->GetComponent<game::Game>();
    ASSERT_NE(g, nullptr);
    SceneObject* canvas = root->Find("Canvas");
    SceneObject* settings = hub->gameObject()->Find("Settings");
    SceneObject* consent = hub->gameObject()->Find("Gdpr");
    SceneObject* notice = hub->gameObject()->Find("NoInternet");
    ASSERT_TRUE(canvas && settings && consent && notice);
    notice->Find("Banner")->SetActive(true);  // offline: the notice shows over every screen
    auto click = [&](const char* path) {
        SceneObject* o = root->Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<Button>()->Click();
        frame();
    };
    int checked = 0;
    auto check = [&](const std::string& screen, std::vector<SceneObject*> roots) {
        roots.push_back(notice);
        for (const Shape& shape : kShapes) {
            Screen::SetSize(shape.width, shape.height);
            frame();
            const auto faults = LayoutFaults(roots);
            EXPECT_TRUE(faults.empty()) << screen << " at " << shape.name << ":" << Join(faults);
        }
        ++checked;
    };

    check("home", {canvas});
    hub->settingManager->Show();
    frame();
    check("settings", {settings});
    hub->gdprManager->Show([] {});
    frame();
    check("consent, step 1", {consent});
    hub->gdprManager->bS1No->Click();
    frame();
    check("consent, step 2", {consent});
    hub->gdprManager->bS2Next->Click();
    frame();
    check("consent, step 3", {consent});
    hub->gdprManager->bS3Accept->Click();
    settings->Find("Content")->SetActive(false);
    frame();

    click("Canvas/MenuHome/bShop");
    check("shop", {canvas});
    click("Canvas/Shop/Content/CarBlue");  // a skin not owned: buy and reward buttons
    check("shop, a skin to buy", {canvas});
    click("Canvas/Shop/bClose");

    click("Canvas/MenuHome/bPlay");
    ASSERT_EQ(g->state(), States::Playing);
    auto* input = root->Find("Player")->GetComponent<game::PlayerInput>();
    auto everyPanel = [&](const std::string& moment) {
        for (auto [type, name] :
             {std::pair{game::HUDType::Car, "car"}, std::pair{game::HUDType::Helicopter, "helicopter"},
              std::pair{game::HUDType::JetSki, "jet ski"}, std::pair{game::HUDType::ForkLift, "fork-lift"}}) {
            input->SetVehicleHUD(type);
            frame();
            check(std::string("playing, ") + name + " controls, " + moment, {canvas, g->map()->gameObject()});
        }
    };
    // A life starts with the carousel to pick a vehicle from; its first input takes the carousel
    // away and brings the back and respawn buttons.
    ASSERT_TRUE(root->Find("Canvas/vehicleCarousel")->activeInHierarchy());
    everyPanel("start of a life");
    input->input = {1, 0};
    frame();
    ASSERT_FALSE(root->Find("Canvas/vehicleCarousel")->activeInHierarchy());
    ASSERT_TRUE(root->Find("Canvas/MenuGame/bDuplicate")->activeInHierarchy());
    everyPanel("after the first input");
    g->Lose();
    frame();
    ASSERT_EQ(g->state(), States::Lose);
    check("lose", {canvas});

    g->set_state(States::Home);
    frame();
    click("Canvas/MenuHome/bPlay");
    g->Win();
    frame(10);
    ASSERT_EQ(g->state(), States::Win);
    // The gauge, its reward button and the next button all at once: more than the screen ever shows.
    for (const char* part : {"Canvas/MenuWin/UnlockMenu", "Canvas/MenuWin/UnlockMenu/bReward", "Canvas/MenuWin/bNext",
                             "Canvas/MenuWin/NewBest"})
        root->Find(part)->SetActive(true);
    frame();
    check("win", {canvas});
    EXPECT_EQ(checked, 17);
}

// The reward moment of a win never hides what the win screen says or the buttons a finger
// needs: no effect drawn over the screens (above their canvas) passes over the title or the
// new-best line, and the coins, which pop out of the vehicle and fly into the coin counter, never
// cross a shown button, with or without the unlock gauge. All of them land, each swelling the
// counter, and none is left on screen.
TEST(ScreenLayout, TheWinCelebrationLeavesTheTitleAndButtonsClearAndTheCoinsLandInTheCounter) {
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    auto* g = root->GetComponent<game::Game>();
    ASSERT_NE(g, nullptr);
    const Canvas* screens = root->Find("Canvas")->GetComponent<Canvas>();
    const Text* title = root->Find("Canvas/MenuWin/Title")->GetComponent<Text>();
    const Text* best = root->Find("Canvas/MenuWin/NewBest")->GetComponent<Text>();
    auto* flight = root->Find("Canvas/MenuWin/RewardFx")->GetComponent<game::CoinFlight>();
    ASSERT_TRUE(flight && flight->target);
    const char* buttons[] = {"Canvas/MenuWin/bNext", "Canvas/MenuWin/UnlockMenu/bReward"};
    constexpr float kStep = 1.0f / 30;
    for (const Shape& shape : kShapes)
        for (const bool gauge : {false, true}) {
            const std::string where = std::string(shape.name) + (gauge ? ", with the gauge" : ", no gauge");
            Screen::SetSize(shape.width, shape.height);
            g->set_state(States::Home);
            scene.Frame(kStep);
            root->Find("Canvas/MenuHome/bPlay")->GetComponent<Button>()->Click();
            scene.Frame(kStep);
            g->Win();
            ASSERT_EQ(g->state(), States::Win);
            // Everything the screen can show at once; with no gauge the next button shows at once.
            root->Find("Canvas/MenuWin/NewBest")->SetActive(true);
            root->Find("Canvas/MenuWin/UnlockMenu")->SetActive(gauge);
            for (const char* b : buttons) root->Find(b)->SetActive(true);
            int inFlight = 0, atCounter = 0;
            float swell = 1;
            for (int frame = 0; frame < 75; ++frame) {
                scene.Frame(kStep);
                const Camera* view = Camera::main();
                ASSERT_NE(view, nullptr);
                const float scale = screens->scaleFactor();
                const Rect covered[] = {DrawnTextRect(*title, title->rectTransform()->ScreenRect(), scale),
                                        DrawnTextRect(*best, best->rectTransform()->ScreenRect(), scale)};
                for (const auto& top : scene.roots())
                    for (ParticleSystem* p : top->GetComponentsInChildren<ParticleSystem>()) {
                        if (p->band != DrawBand::Screen || p->sortingOrder < screens->sortingOrder) continue;
                        const Mat4 toWorld = p->transform().localToWorld();
                        for (const Particle& q : p->particles()) {
                            const Vec3 at = view->WorldToScreenPoint(toWorld.MultiplyPoint(q.position));
                            const Vec2 ui{at.x, static_cast<float>(Screen::height()) - at.y};
                            for (const Rect& r : covered)
                                ASSERT_FALSE(r.Contains(ui)) << p->gameObject()->name << " over a title at " << where
                                                             << ", " << frame * kStep << " s into the win";
                        }
                    }
                const Rect counter = flight->target->ScreenRect();
                const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
                swell = std::max(swell, flight->target->transform().localScale().x);
                for (const auto& c : flight->coins()) {
                    if (!c || !c->activeInHierarchy()) continue;
                    ++inFlight;
                    const Rect r = c->GetComponent<RectTransform>()->ScreenRect();
                    ASSERT_TRUE(Contains(screen, r)) << "a coin leaves the screen at " << where;
                    if (OverlapArea(r, counter) > 0) ++atCounter;
                    for (const char* b : buttons) {
                        const SceneObject* button = root->Find(b);
                        if (!button->activeInHierarchy()) continue;
                        ASSERT_EQ(OverlapArea(r, button->GetComponent<RectTransform>()->ScreenRect()), 0)
                            << "a coin over " << b << " at " << where << ", " << frame * kStep << " s into the win";
                    }
                }
            }
            EXPECT_GT(inFlight, 0) << where;
            EXPECT_GT(atCounter, 0) << "the coins reach the counter at " << where;
            EXPECT_EQ(flight->landed(), static_cast<int>(flight->coins().size())) << where;
            EXPECT_FALSE(flight->playing()) << where;
            EXPECT_GT(swell, 1.1f) << "the counter swells as they land at " << where;
            EXPECT_EQ(flight->target->transform().localScale().x, 1) << where;
        }
}

// The vehicle carousel of the home screen (and of the start of a life) keeps clear of the world
// around the spawn point, where the vehicle waits under the start gate: neither its strip nor a
// panel covers the room from the ground to a little over the gate's top, at any shape.
TEST(ScreenLayout, TheVehicleCarouselKeepsClearOfTheStartGate) {
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    scene.Frame(0.02f);
    auto* g = root->GetComponent<game::Game>();
    ASSERT_TRUE(g && g->map() && g->map()->spawnpoint);
    const auto* carousel = root->Find("Canvas/vehicleCarousel")->GetComponent<Carousel>();
    ASSERT_NE(carousel, nullptr);
    // The start gate stands about four metres either side of the spawn point, its top under three
    // metres above it; the ground is a metre below it.
    constexpr float kHalfWidth = 4.5f, kBelow = 1, kAbove = 3.5f;
    for (const Shape& shape : kShapes) {
        Screen::SetSize(shape.width, shape.height);
        for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
        const Camera* view = Camera::main();
        ASSERT_NE(view, nullptr);
        const Vec3 spawn = g->map()->spawnpoint->transform().position();
        const Vec3 lo = view->WorldToScreenPoint({spawn.x - kHalfWidth, spawn.y - kBelow, spawn.z});
        const Vec3 hi = view->WorldToScreenPoint({spawn.x + kHalfWidth, spawn.y + kAbove, spawn.z});
        const float h = static_cast<float>(Screen::height());
        const Rect gate = Rect::MinMax({lo.x, h - lo.y}, {hi.x, h - hi.y});  // world points run downwards
        std::vector<const SceneObject*> parts{carousel->gameObject()};
        for (const auto& panel : carousel->panels())
            if (panel && panel->activeInHierarchy()) parts.push_back(panel.get());
        ASSERT_GT(parts.size(), 1u);
        for (const SceneObject* part : parts)
            EXPECT_EQ(OverlapArea(part->GetComponent<RectTransform>()->ScreenRect(), gate), 0)
                << PathOf(part) << " over the start gate at " << shape.name;
    }
}

// The level number over home and play reads in every language the game ships, and keeps clear
// of the buttons and the coin counter beside it at every shape.
TEST(ScreenLayout, TheLevelNumberFitsInEveryLanguage) {
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    saves.store.SetInt("LEVEL1", 188);  // three digits, the widest a player reaches
    scene.Frame(0.02f);
    auto* hub = zorvan::kitbag::ZVManager::instance.get();
    ASSERT_TRUE(hub && hub->i18nManager);
    const Text* label = root->Find("Canvas/MenuHome/LevelNumber")->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    for (const auto& [lang, table] : hub->i18nManager->i18NResourcesManager->i18ns) {
        hub->i18nManager->SetLanguage(lang);
        hub->i18nManager->onChange.Invoke();
        scene.Frame(0.02f);
        EXPECT_NE(label->text.find("188"), std::string::npos) << lang << ": " << label->text;
        EXPECT_EQ(label->text.find("{n}"), std::string::npos) << lang << ": " << label->text;
        EXPECT_FALSE(label->Overflows()) << lang << ": \"" << label->text << "\"";
        for (const Shape& shape : kShapes) {
            Screen::SetSize(shape.width, shape.height);
            scene.Frame(0.02f);
            const auto faults = LayoutFaults({root->Find("Canvas")});
            EXPECT_TRUE(faults.empty()) << lang << " at " << shape.name << ":" << Join(faults);
        }
    }
}

// The pedals and the stick show and take fingers only while a level is played: not under the
// home screen's play button, not on the lose screen. Their panel keeps running all the while.
TEST(ScreenLayout, TheControlsShowOnlyInPlay) {
    FreshSaveStore saves;
    Scene scene;
    SceneObject* root = game_testing::StartShippedGame(scene);
    ASSERT_NE(root, nullptr);
    scene.Frame(0.02f);
    auto* g = root->GetComponent<game::Game>();
    SceneObject* gas = root->Find("Canvas/VehicleHUD/CarHUD/bGas");
    ASSERT_TRUE(g && gas);
    auto shown = [&] {
        const Image* image = gas->GetComponent<Image>();
        UiSystem& ui = UiSystem::Of(scene);
        ui.Layout();
        const Graphic* hit = ui.Raycast(gas->GetComponent<RectTransform>()->ScreenCenter());
        EXPECT_EQ(image->drawColor().a > 0, hit == image);
        return image->drawColor().a > 0;
    };
    EXPECT_TRUE(gas->activeInHierarchy());
    EXPECT_FALSE(shown()) << "home";
    root->Find("Canvas/MenuHome/bPlay")->GetComponent<Button>()->Click();
    scene.Frame(0.02f);
    EXPECT_TRUE(shown()) << "playing";
    g->Lose();
    scene.Frame(0.02f);
    EXPECT_FALSE(shown()) << "lose";
    EXPECT_TRUE(gas->activeInHierarchy());
}

}  // namespace

#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

Rect operator*(Rect r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.width, want.width, 0.01f);
    EXPECT_NEAR(got.height, want.height, 0.01f);
}

class LayoutTest : public ui_testing::UiTest {};

struct ScreenCase {
    int width, height;
    float scale;
    Rect canvasOnScreen;
};

// The portrait reference fills a screen of its own aspect, and is letterboxed in any other.
TEST_F(LayoutTest, CanvasFitsTheReferenceIntoScreensOfAnyAspect) {
    const ScreenCase cases[] = {
        {1248, 2688, 1.0f, {0, 0, 1248, 2688}},
        {624, 1344, 0.5f, {0, 0, 624, 1344}},
        // Landscape: height decides, bars left and right.
        {1920, 1080, 1080.0f / 2688, {(1920 - 1248 * 1080.0f / 2688) / 2, 0, 1248 * 1080.0f / 2688, 1080}},
        // Taller than the reference: width decides, bars above and below.
        {600, 2000, 600.0f / 1248, {0, (2000 - 2688 * 600.0f / 1248) / 2, 600, 2688 * 600.0f / 1248}},
    };
    MakeCanvas();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SetScreen(c.width, c.height);
        UiSystem::Of(scene).Layout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        ExpectRect(canvas->screenRect(), c.canvasOnScreen);
        ExpectRect(canvas->rectTransform()->ScreenRect(), c.canvasOnScreen);
    }
}

// An expanding canvas keeps the fitting scale but covers the whole screen, so a widget anchored to
// a corner sits in the screen's corner at every shape; its safe area is the root less the insets.
TEST_F(LayoutTest, AnExpandingCanvasCoversTheScreenAndKeepsItsSafeArea) {
    struct Case {
        int width, height;
        Vec2 root;  // reference pixels
    };
    const Case cases[] = {{540, 960, {2688 * 540.0f / 960, 2688}},  // 9:16, wider than the reference
                          {540, 1260, {1248, 1248 * 1260.0f / 540}},  // 9:21, taller
                          {768, 1024, {2688 * 768.0f / 1024, 2688}}};  // 3:4
    MakeCanvas();
    canvas->expand = true;
    canvas->safeInsetMin = {20, 40};
    canvas->safeInsetMax = {30, 100};
    SceneObject* corner = scene.Find("Canvas")->CreateChild("Corner");
    auto* rt = corner->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->sizeDelta = {100, 100};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        SetScreen(c.width, c.height);
        UiSystem::Of(scene).Layout();
        const float s = std::min(c.width / 1248.0f, c.height / 2688.0f);
        EXPECT_NEAR(canvas->scaleFactor(), s, 1e-5f);
        ExpectRect(canvas->screenRect(), {0, 0, static_cast<float>(c.width), static_cast<float>(c.height)});
        EXPECT_NEAR(canvas->rectTransform()->rect().width, c.root.x, 0.05f);
        EXPECT_NEAR(canvas->rectTransform()->rect().height, c.root.y, 0.05f);
        const Rect r = rt->ScreenRect();
        EXPECT_NEAR(r.x + r.width, static_cast<float>(c.width), 0.05f);
        EXPECT_NEAR(r.y + r.height, static_cast<float>(c.height), 0.05f);
        const Rect root = canvas->rectTransform()->rect(), safe = canvas->safeArea();
        ExpectRect(safe, {root.x + 20, root.y + 40, root.width - 50, root.height - 140});
    }
}

// A group that lets pointers through hides every graphic below it from hits, nested groups
// multiply their alphas, and the graphics' own colours stay as authored.
TEST_F(LayoutTest, CanvasGroupsFadeAndLetPointersThroughTheirBranch) {
    MakeCanvas();
    SceneObject* back = AddWidget("Back", {0, 0, 1248, 2688});
    SceneObject* outer = AddWidget("Outer", {100, 100, 800, 800});
    SceneObject* inner = AddWidget("Inner", {100, 100, 400, 400}, outer);
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    outerGroup->alpha = 0.5f;
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    UiSystem& ui = UiSystem::Of(scene);
    ui.Layout();
    Image* innerImage = inner->GetComponent<Image>();
    EXPECT_FLOAT_EQ(innerImage->drawColor().a, 0.25f);
    EXPECT_FLOAT_EQ(innerImage->color.a, 1);
    EXPECT_EQ(ui.Raycast(ScreenOf({300, 300})), innerImage);
    outerGroup->blocksRaycasts = false;
    ui.Layout();  // no shape changed: the groups are read again all the same
    EXPECT_EQ(ui.Raycast(ScreenOf({300, 300})), back->GetComponent<Image>());
    outerGroup->alpha = 0.8f;  // an enclosing group's fade reaches the graphics of the inner one
    ui.Layout();
    EXPECT_FLOAT_EQ(innerImage->drawColor().a, 0.4f);
    outerGroup->SetEnabled(false);
    ui.Layout();
    EXPECT_FLOAT_EQ(innerImage->drawColor().a, 0.5f);
    EXPECT_EQ(ui.Raycast(ScreenOf({300, 300})), innerImage);
}

TEST_F(LayoutTest, AnchorsPivotAndSizeMapReferencePixelsToTheScreen) {
    SetScreen(1920, 1080);  // another aspect: scale 1080/2688 and a bar of `left` pixels
    const float s = 1080.0f / 2688, left = (1920 - 1248 * s) / 2;
    MakeCanvas();
    // Bottom-left corner, pivot at its own corner.
    SceneObject* corner = AddWidget("Corner", {100, 200, 300, 150});
    // Stretched over the canvas with a 50-pixel margin.
    SceneObject* stretched = scene.Find("Canvas")->CreateChild("Stretched");
    auto* st = stretched->AddComponent<RectTransform>();
    st->anchorMin = {0, 0};
    st->anchorMax = {1, 1};
    st->sizeDelta = {-100, -100};
    // Top-right anchor, centred pivot, inside the stretched one.
    SceneObject* badge = stretched->CreateChild("Badge");
    auto* bt = badge->AddComponent<RectTransform>();
    bt->anchorMin = bt->anchorMax = {1, 1};
    bt->sizeDelta = {80, 40};
    bt->anchoredPosition = {-40, -20};
    UiSystem::Of(scene).Layout();

    ExpectRect(corner->GetComponent<RectTransform>()->ScreenRect(), {left + 100 * s, 200 * s, 300 * s, 150 * s});
    ExpectRect(st->ScreenRect(), {left + 50 * s, 50 * s, 1148 * s, 2588 * s});
    ExpectRect(bt->ScreenRect(), {left + (1198 - 80) * s, (2638 - 40) * s, 80 * s, 40 * s});
    // The object's world position is its pivot on screen.
    EXPECT_NEAR(badge->transform().position().x, left + 1158 * s, 0.01f);
    EXPECT_NEAR(badge->transform().position().y, 2618 * s, 0.01f);
}

TEST_F(LayoutTest, ScaleOfAnObjectScalesItsRectangleAndItsChildrenAboutThePivot) {
    MakeCanvas();  // 624 x 1344: half scale
    SceneObject* parent = AddWidget("Parent", {200, 400, 200, 100});
    parent->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    parent->GetComponent<RectTransform>()->anchoredPosition = {300, 450};  // centre stays put
    SceneObject* child = AddWidget("Child", {0, 0, 50, 50}, parent);
    parent->transform().SetLocalScale({2, 2, 1});
    UiSystem::Of(scene).Layout();
    ExpectRect(parent->GetComponent<RectTransform>()->ScreenRect(), {50, 175, 200, 100});
    ExpectRect(child->GetComponent<RectTransform>()->ScreenRect(), {50, 175, 50, 50});
}

TEST_F(LayoutTest, MovingTheTransformFromCodeMovesTheAnchoredPosition) {
    MakeCanvas();
    SceneObject* knob = AddWidget("Knob", {100, 100, 50, 50});
    auto* rt = knob->GetComponent<RectTransform>();
    UiSystem::Of(scene).Layout();
    knob->transform().SetPosition({300, 400, 0});  // screen pixels, as joystick code places its knob
    UiSystem::Of(scene).Layout();
    EXPECT_NEAR(rt->anchoredPosition.x, 600, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition.y, 800, 0.01f);
    EXPECT_NEAR(knob->transform().position().x, 300, 0.01f);
    // A later resize keeps the element at the same reference place.
    SetScreen(1248, 2688);
    UiSystem::Of(scene).Layout();
    EXPECT_NEAR(knob->transform().position().x, 600, 0.01f);
    EXPECT_NEAR(knob->transform().position().y, 800, 0.01f);
}

TEST_F(LayoutTest, CanvasesDrawInSortingOrderAndHiddenObjectsAreLeftOut) {
    MakeCanvas();
    canvas->sortingOrder = 5;
    Graphic* high = AddWidget("High", {0, 0, 100, 100})->GetComponent<Graphic>();
    SceneObject* lowRoot = scene.CreateObject("LowCanvas");
    lowRoot->AddComponent<Canvas>()->sortingOrder = -1;
    Graphic* low = AddWidget("Low", {0, 0, 100, 100}, lowRoot)->GetComponent<Graphic>();
    SceneObject* hidden = AddWidget("Hidden", {0, 0, 100, 100});
    hidden->SetActive(false);
    UiSystem::Of(scene).Layout();
    EXPECT_EQ(UiSystem::Of(scene).graphics(), (std::vector<Graphic*>{low, high}));
    EXPECT_EQ(UiSystem::Of(scene).Raycast(ScreenOf({50, 50})), high);
}

TEST_F(LayoutTest, AGridPlacesItsShownChildrenRowByRowFromTheTopLeft) {
    MakeCanvas();  // half scale
    SceneObject* grid = AddWidget("Grid", {100, 1000, 1000, 800});
    auto* layout = grid->AddComponent<GridLayout>();
    layout->cellSize = {300, 300};
    layout->spacing = {50, 50};
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(AddWidget("Cell" + std::to_string(i), {0, 0, 10, 10}, grid));
    cells[1]->SetActive(false);  // hidden cells leave no gap
    UiSystem::Of(scene).Layout();
    EXPECT_EQ(layout->ColumnsFor(1000), 3);
    // Grid top at 1800; cells 0, 2, 3 fill the first row and cell 4 starts the second.
    ExpectRect(cells[0]->GetComponent<RectTransform>()->ScreenRect(), Rect{100, 1500, 300, 300} * 0.5f);
    ExpectRect(cells[3]->GetComponent<RectTransform>()->ScreenRect(), Rect{800, 1500, 300, 300} * 0.5f);
    ExpectRect(cells[4]->GetComponent<RectTransform>()->ScreenRect(), Rect{100, 1150, 300, 300} * 0.5f);
    layout->columns = 1;
    UiSystem::Of(scene).Layout();
    ExpectRect(cells[2]->GetComponent<RectTransform>()->ScreenRect(), Rect{100, 1150, 300, 300} * 0.5f);
}

// A layout lays rectangles out only after something it reads changed: one write to any layout
// field (a rectangle's or a grid's, member by member too) is enough, and writing the value a
// field has, or moving an object outside the UI, is no change.
TEST_F(LayoutTest, LayoutRunsOnlyWhenSomethingItReadsChanged) {
    MakeCanvas();
    SceneObject* panel = AddWidget("Panel", {100, 100, 400, 300});
    auto* rt = panel->GetComponent<RectTransform>();
    auto* grid = panel->AddComponent<GridLayout>();
    AddWidget("Cell", {0, 0, 10, 10}, panel);
    SceneObject* world = scene.CreateObject("World");
    UiSystem& ui = UiSystem::Of(scene);
    ui.Layout();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool laysOut;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"an object outside the UI moved",
         [&] {
             world->transform().SetPosition({5, 5, 0});
         },
         false},
        {"a field set to its own value", [&] { rt->sizeDelta = rt->sizeDelta.get(); }, false},
        {"one member of a field", [&] { rt->anchoredPosition.x += 7; }, true},
        {"a whole field",
         [&] {
             rt->pivot = {0.25f, 0.25f};
         },
         true},
        {"a grid field", [&] { grid->columns = 2; }, true},
        {"the rectangle's transform",
         [&] {
             panel->transform().SetLocalPosition({40, 50, 0});
         },
         true},
        {"the screen", [&] { SetScreen(1248, 2688); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint64_t before = ui.layouts();
        c.change();
        ui.Layout();
        EXPECT_EQ(ui.layouts(), before + (c.laysOut ? 1 : 0));
        ui.Layout();  // and once laid out, not again
        EXPECT_EQ(ui.layouts(), before + (c.laysOut ? 1 : 0));
    }
    // What a change lays out reaches the screen: 10 reference pixels to the right, scaled.
    rt->anchoredPosition.x += 10;
    const float x = rt->ScreenRect().x;
    ui.Layout();
    EXPECT_NEAR(rt->ScreenRect().x - x, 10 * canvas->scaleFactor(), 0.01f);
}

}  // namespace

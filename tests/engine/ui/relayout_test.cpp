// A layout with nothing to do is skipped: every change a layout reads must still reach the
// rectangles at the next one, as a full walk would lay them out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/grid_layout.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// One change to something a layout reads. The objects come in as arguments because the cases are
// built before any test has made its scene.
struct ChangeCase {
    const char* name;
    std::function<void(SceneObject* panel, SceneObject* cell, Canvas* canvas)> change;
};

// Googletest finds this through the argument's namespace, so a failing case is printed by its name
// and not as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class RelayoutTest : public ui_testing::UiTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RelayoutTest, AChangeMadeBetweenLayoutsIsLaidOutAsAFullWalkWould) {
    SceneObject* panel = AddWidget("Panel", {100, 100, 800, 800});
    panel->AddComponent<GridLayout>()->cellSize = {200, 200};
    SceneObject* cell = AddWidget("Cell", {0, 0, 100, 100}, panel);
    UiSystem& ui = UiSystem::Of(scene);
    // The first layout settles the rectangles and the second leaves the system in the state where
    // a skip is possible, so a change that goes unnoticed shows up below as a stale rectangle.
    ui.Layout();
    ui.Layout();  // nothing changed: skipped
    const Rect before = cell->GetComponent<RectTransform>()->ScreenRect();

    GetParam().change(panel, cell, canvas);
    ui.Layout();
    const Rect laid = cell->GetComponent<RectTransform>()->ScreenRect();
    SceneObject::NoteStructureChange();  // the next layout walks the whole tree again
    ui.Layout();
    const Rect walked = cell->GetComponent<RectTransform>()->ScreenRect();

    // Position or size has to differ from before: a change that left the cell alone would let the
    // two comparisons below pass without proving anything.
    EXPECT_FALSE(laid.min() == before.min() && laid.size() == before.size());
    EXPECT_EQ(laid.min(), walked.min());
    EXPECT_EQ(laid.size(), walked.size());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RelayoutTest,
    ::testing::Values(
        ChangeCase{"ParentSize",
                   [](SceneObject* p, SceneObject*, Canvas*) {
                       p->GetComponent<RectTransform>()->pivot = {0, 0};
                       p->GetComponent<RectTransform>()->anchoredPosition = {300, 300};
                   }},
        ChangeCase{"GridCell",
                   [](SceneObject* p, SceneObject*, Canvas*) {
                       p->GetComponent<GridLayout>()->cellSize = {300, 150};
                   }},
        ChangeCase{"GridPadding",
                   [](SceneObject* p, SceneObject*, Canvas*) { p->GetComponent<GridLayout>()->paddingLeft = 40; }},
        ChangeCase{"MovedFromCode",
                   [](SceneObject* p, SceneObject*, Canvas*) {
                       // Goes through the transform instead of the anchored position, so the
                       // layout has to notice a move made by either route.
                       p->transform().SetLocalPosition(p->transform().localPosition() + Vec3{50, 0, 0});
                   }},
        ChangeCase{"Screen", [](SceneObject*, SceneObject*, Canvas*) { engine::Screen::SetSize(800, 600); }},
        ChangeCase{"Reference",
                   [](SceneObject*, SceneObject*, Canvas* c) {
                       c->referenceResolution = {2496, 5376};
                   }},
        ChangeCase{"Expand",
                   [](SceneObject*, SceneObject*, Canvas* c) {
                       engine::Screen::SetSize(1000, 1000);
                       // Uses up the screen change, so the layout under test has only the expand
                       // flag left to react to.
                       UiSystem::Of(*c->scene()).Layout();  // laid out for the new screen first
                       c->expand = true;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

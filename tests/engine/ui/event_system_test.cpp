#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

// A selectable that overrides pointer-down and pointer-up, as a hold-to-press button does.
class HoldButton : public Selectable {
public:
    std::vector<std::string>* journal = nullptr;
    bool held = false;
    void OnPointerDown(PointerEventData& e) override {
        Selectable::OnPointerDown(e);
        if (!IsInteractable()) return;
        held = true;
        journal->push_back(name() + ":down" + std::to_string(e.pointerId));
    }
    void OnPointerUp(PointerEventData& e) override {
        Selectable::OnPointerUp(e);
        if (!IsInteractable()) return;
        held = false;
        journal->push_back(name() + ":up" + std::to_string(e.pointerId));
    }
};

// Takes drags, to stand for a scrolling list behind buttons.
class DragRecorder : public Component, public DragHandler {
public:
    int drags = 0;
    void OnDrag(PointerEventData&) override { ++drags; }
};

class EventSystemTest : public ui_testing::UiTest {
protected:
    Button* AddButton(const std::string& name, Rect rect, SceneObject* parent = nullptr) {
        auto* b = AddWidget(name, rect, parent)->AddComponent<Button>();
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    HoldButton* AddHold(const std::string& name, Rect rect) {
        auto* h = AddWidget(name, rect)->AddComponent<HoldButton>();
        h->journal = &clicks;
        return h;
    }
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, ATapLandsOnTheTopmostWidgetOnly) {
    MakeCanvas();
    AddButton("Back", {100, 100, 400, 400});
    AddButton("Front", {300, 300, 400, 400});  // drawn later: on top where they overlap
    SceneObject* label = AddWidget("Label", {600, 600, 200, 200});
    label->GetComponent<Image>()->raycastTarget = false;  // decoration: taps pass through it
    SceneObject* panel = AddWidget("Panel", {100, 900, 400, 400});  // an image with no handler
    AddButton("OnPanel", {0, 0, 200, 400}, panel);  // a child draws over its parent
    AddButton("Covered", {700, 900, 300, 300});
    AddWidget("Cover", {700, 900, 300, 300});  // a plain image drawn over a button hides it from taps

    const struct {
        Vec2 at;
        std::vector<std::string> want;
    } cases[] = {
        {{400, 400}, {"Front"}},  // overlap
        {{200, 200}, {"Back"}},     {{650, 650}, {"Front"}},  // through the decoration
        {{200, 1000}, {"OnPanel"}}, {{400, 1000}, {}},       {{800, 1000}, {}}, {{900, 2000}, {}},  // nothing there
    };
    EXPECT_EQ(UiSystem::Of(scene).RaycastAll(ScreenOf({400, 400})),
              (std::vector<Graphic*>{scene.Find("Canvas/Front")->GetComponent<Graphic>(),
                                     scene.Find("Canvas/Back")->GetComponent<Graphic>()}));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        clicks.clear();
        Tap(c.at);
        EXPECT_EQ(clicks, c.want);
    }
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtonsAtOnce) {
    MakeCanvas();
    HoldButton* gas = AddHold("Gas", {900, 100, 300, 300});
    HoldButton* brake = AddHold("Brake", {500, 100, 300, 300});
    Down(1, {1000, 200});
    Frame();
    Down(2, {600, 200});
    Move(1, {1010, 210});  // the first finger wanders a little on its button
    Frame();
    EXPECT_TRUE(gas->held);
    EXPECT_TRUE(brake->held);
    EXPECT_TRUE(gas->isPointerDown() && brake->isPointerDown());
    Up(1, {1500, 1500});  // lifted off the button: the up still goes to the button it pressed
    Frame();
    EXPECT_FALSE(gas->held);
    EXPECT_TRUE(brake->held);
    Up(2, {600, 200});
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Gas:down1", "Brake:down2", "Gas:up1", "Brake:up2"}));
}

TEST_F(EventSystemTest, ADisabledButtonIgnoresTapsAndLooksDisabled) {
    MakeCanvas();
    AddButton("Below", {100, 100, 300, 300});
    Button* b = AddButton("B", {100, 100, 300, 300});
    b->SetInteractable(false);
    Tap({200, 200});
    // Neither it nor the button it covers reacts.
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(b->GetComponent<Graphic>()->tint(), b->disabledColor);
    EXPECT_FALSE(b->isPointerDown());

    b->SetInteractable(true);
    Tap({200, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"B"});
    EXPECT_EQ(b->GetComponent<Graphic>()->tint(), b->normalColor);

    // Losing interactability while held: the lift clicks nothing.
    clicks.clear();
    Down(0, {200, 200});
    Frame();
    EXPECT_EQ(b->GetComponent<Graphic>()->tint(), b->pressedColor);
    b->SetInteractable(false);
    Up(0, {200, 200});
    Frame();
    // A disabled component takes no taps either.
    b->SetInteractable(true);
    b->SetEnabled(false);
    Tap({200, 200});
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EventSystemTest, ClickNeedsTheLiftOverThePressedButtonAndNoDrag) {
    MakeCanvas();
    SceneObject* list = AddWidget("List", {0, 0, 1248, 1000});
    auto* scroller = list->AddComponent<DragRecorder>();
    auto* inList = AddButton("InList", {100, 100, 300, 300}, list);
    AddButton("Alone", {600, 1200, 300, 300});

    Down(0, {700, 1300});
    Frame();
    Move(0, {700, 1800});  // slid off the button
    Frame();
    Up(0, {700, 1800});
    Frame();
    EXPECT_TRUE(clicks.empty());

    // Dragging the list from a button in it releases the button and clicks nothing.
    Down(0, {200, 200});
    Frame();
    EXPECT_TRUE(inList->isPointerDown());
    Move(0, {260, 200});
    Frame();
    EXPECT_FALSE(inList->isPointerDown());
    EXPECT_EQ(scroller->drags, 1);
    Move(0, {200, 200});
    Up(0, {200, 200});
    Frame();
    EXPECT_TRUE(clicks.empty());

    // A wobble below the drag threshold is still a tap.
    Down(0, {200, 200});
    Frame();
    Move(0, {203, 201});
    Up(0, {203, 201});
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"InList"});
}

TEST_F(EventSystemTest, LettingGoOfEverythingOrCancellingFromCodeLiftsWithoutAClick) {
    MakeCanvas();
    Button* play = AddButton("Play", {100, 100, 300, 300});
    HoldButton* gas = AddHold("Gas", {900, 100, 300, 300});
    Down(0, {200, 200});
    Down(1, {1000, 200});
    Frame();
    // A hold-to-press button cancels itself as if the finger had been lifted.
    EventSystem* es = EventSystem::Current();
    ASSERT_NE(es, nullptr);
    PointerEventData cancel = es->NewEventData();
    gas->OnPointerUp(cancel);
    EXPECT_FALSE(gas->held);
    EXPECT_FALSE(gas->isPointerDown());
    EXPECT_EQ(gas->GetComponent<Graphic>()->tint(), gas->normalColor);
    // Focus lost: the input lets go of every pointer, which cancels the press of the other button.
    input().ReleaseAll();
    Frame();
    EXPECT_FALSE(play->isPointerDown());
    EXPECT_EQ(es->activePointerCount(), 0u);
    // The finger still on the gas button is lifted too; neither button clicks.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Gas:down1", "Gas:up-1", "Gas:up1"}));
}

TEST_F(EventSystemTest, ToggleFlipsOnTapAndReportsTheNewValue) {
    MakeCanvas();
    SceneObject* o = AddWidget("Sound", {100, 100, 200, 200});
    Image* check = AddWidget("Check", {0, 0, 100, 100}, o)->GetComponent<Image>();
    check->raycastTarget = false;
    auto* toggle = o->AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    Frame();
    EXPECT_TRUE(check->enabled());
    Tap({150, 150});
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->enabled());
    Tap({150, 150});
    toggle->SetIsOnWithoutNotify(false);
    toggle->SetIsOn(false);  // no change, no report
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

}  // namespace

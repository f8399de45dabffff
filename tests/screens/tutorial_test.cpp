/*
 * Runs the level-gated object, the A/B switches and the tutorial hints inside a started game
 * scene, and checks what each leaves visible. Every test calls Start() first, builds its own
 * objects through Object(), then advances time with Frame() before reading activeSelf(). Game
 * state changes drive the level gate, while the hint test calls the trigger's callback directly,
 * so it needs no real collision.
 */
#include <gtest/gtest.h>

#include "../flow/game_scene_fixture.h"
#include "engine/camera/camera.h"
#include "engine/common/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "screens/enable_after_level.h"
#include "screens/trigger_tuto.h"
#include "screens/tuto_canvas.h"
#include "screens/unactive_ab.h"

using namespace engine;
using States = game::Game::States;

namespace {

class TutorialTest : public game_testing::GameSceneTest {
protected:
    // A null parent places the object under the fixture's root.
    SceneObject* Object(const char* name, SceneObject* parent = nullptr) {
        return scene->CreateObject(name, parent ? parent : root);
    }
};

TEST_F(TutorialTest, AnObjectGatedByLevelStaysHiddenOnTheWinScreenAndShowsOnTheWayHome) {
    // The saved level 2 is one short of the required 3, so the single win below is enough to reach
    // the gate.
    saves.store.SetInt("LEVEL1", 2);
    Start();
    SceneObject* gated = Object("Gated");
    gated->AddComponent<game::EnableAfterLevel>()->requiredLevel = 3;
    Frame();
    EXPECT_FALSE(gated->activeSelf());
    game()->set_state(States::Playing);
    game()->Win();
    EXPECT_EQ(level(), 3);
    EXPECT_FALSE(gated->activeSelf());  // the event came before the level advanced
    // This second state change makes the gate compare again, now 3 against 3, so reaching the
    // required level is enough.
    game()->set_state(States::Home);
    EXPECT_TRUE(gated->activeSelf());
    scene->Destroy(gated);
    Frame();
    game()->set_state(States::Playing);  // a destroyed gate has left the game's event
}

TEST_F(TutorialTest, TheAbSwitchesHideTheObjectAndSetItsFirstTwoChildrenAndReportTooFewChildren) {
    Start();
    SceneObject* both = Object("Both");
    auto* ab = both->AddComponent<game::UnactiveAB>();
    ab->level7 = ab->level14 = true;
    // All three start hidden, so the first two can only become active through the switch, and the
    // third shows that it stops at two.
    SceneObject* kids[3];
    for (int i = 0; i < 3; ++i) {
        kids[i] = Object(("Kid" + std::to_string(i)).c_str(), both);
        kids[i]->SetActive(false);
    }
    SceneObject* lonely = Object("Lonely");
    lonely->AddComponent<game::UnactiveAB>()->level14 = true;
    Object("OnlyChild", lonely);
    // The capture must exist before the frame that logs the error.
    LogCapture log;
    Frame();
    EXPECT_FALSE(both->activeSelf());
    EXPECT_TRUE(kids[0]->activeSelf());
    EXPECT_TRUE(kids[1]->activeSelf());
    EXPECT_FALSE(kids[2]->activeSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Lonely"));
}

TEST_F(TutorialTest, ATriggerShowsItsHintInALaterFrameHidesItFiveSecondsLaterAndFiresOnce) {
    Start();
    SceneObject* canvasObject = Object("Tuto");
    canvasObject->AddComponent<RectTransform>();
    auto* ui = canvasObject->AddComponent<Canvas>();
    auto* canvas = canvasObject->AddComponent<game::TutoCanvas>();
    SceneObject* hint = Object("Hint", canvasObject);
    hint->SetActive(false);
    canvas->_tutos = {hint};
    SceneObject* area = Object("Area");
    auto* box = area->AddComponent<BoxCollider2D>();
    box->SetTrigger(true);
    auto* trigger = area->AddComponent<game::TriggerTuto>();
    trigger->_tutoCanvas = canvas;
    SceneObject* prop = Object("Prop");
    prop->tag = "PropsRb";
    SceneObject* car = Object("Car");
    car->tag = "Car";
    auto* propCollider = prop->AddComponent<BoxCollider2D>();
    auto* carCollider = car->AddComponent<BoxCollider2D>();
    Frame();
    EXPECT_EQ(ui->worldCamera.get(), Find("Cam")->GetComponent<Camera>());  // drawn in front of the scene camera
    EXPECT_EQ(ui->planeDistance, 1);

    // A collider without the car's tag must neither show the hint nor use up the trigger, which is
    // why the box stays enabled.
    trigger->OnTriggerEnter2D(propCollider);
    Frame();
    EXPECT_FALSE(hint->activeSelf());
    EXPECT_TRUE(box->enabled());
    trigger->OnTriggerEnter2D(carCollider);
    EXPECT_FALSE(hint->activeSelf());  // never within the call
    EXPECT_FALSE(box->enabled());
    Frame();
    EXPECT_TRUE(hint->activeSelf());
    // At 0.02 s a frame, 240 frames stay under five seconds and the next 15 bring the total to 5.1
    // s.
    Frame(240);  // 4.8 s
    EXPECT_TRUE(hint->activeSelf());
    Frame(15);
    EXPECT_FALSE(hint->activeSelf());

    // An index outside the hints is an authoring error that names the canvas; nothing breaks.
    LogCapture log;
    canvas->ManageTuto(0, 3, true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tuto"));
    // A canvas hidden before its time is up drops the pending change.
    canvas->ManageTuto(0.1f, 0, true);
    canvasObject->SetActive(false);
    // Ten frames last 0.2 s, twice the 0.1 s delay, so a change that was merely postponed would
    // show up after reactivation.
    Frame(10);
    canvasObject->SetActive(true);
    Frame(10);
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/reflection/operations.h"
#include "engine/scene/scene.h"
#include "test_components.h"

using namespace engine;
using ::testing::ElementsAre;
using testing_components::EarlyRecorder;
using testing_components::Journal;
using testing_components::Recorder;

namespace {

constexpr float kFrame = 0.02f;  // one physics step per frame

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { Journal().clear(); }
    Scene scene;
};

Recorder* AddRecorder(SceneObject* o, const std::string& label) {
    auto* r = o->AddComponent<Recorder>();
    r->label = label;
    return r;
}

TEST_F(LifecycleTest, HooksRunInOrderAndStartWaitsForTheNextFrame) {
    SceneObject* o = scene.CreateObject("A");
    auto* r = o->AddComponent<Recorder>();
    // The creation step ran inside AddComponent (with the default label); the first-active step did not.
    EXPECT_THAT(Journal(), ElementsAre("r:create", "r:enable"));
    Journal().clear();
    scene.Frame(kFrame);
    EXPECT_THAT(Journal(), ElementsAre("r:start", "r:fixed", "r:update", "r:late"));
    Journal().clear();
    r->SetEnabled(false);
    scene.Frame(kFrame);
    EXPECT_THAT(Journal(), ElementsAre("r:disable"));
}

TEST_F(LifecycleTest, CreationFollowsTypePriorityThenDocumentOrder) {
    auto root = std::make_unique<SceneObject>("Root");
    AddRecorder(root.get(), "late1");
    root->AddComponent<EarlyRecorder>()->label = "early";
    AddRecorder(root->CreateChild("Child"), "late2");
    scene.Adopt(std::move(root));
    EXPECT_THAT(
        Journal(),
        ElementsAre("early:create", "late1:create", "late2:create", "late1:enable", "early:enable", "late2:enable"));
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNoHooks) {
    SceneObject* o = scene.CreateObject("Hidden");
    o->SetActive(false);
    AddRecorder(o, "h");
    SceneObject* d = scene.CreateObject("Disabled");
    auto root = std::make_unique<SceneObject>("D");
    auto* disabled = AddRecorder(root.get(), "d");
    disabled->SetEnabled(false);
    scene.Adopt(std::move(root), d);
    scene.Frame(kFrame);
    // The disabled one is created but neither enabled nor started; the hidden one is not even created.
    EXPECT_THAT(Journal(), ElementsAre("d:create"));
    Journal().clear();
    o->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("h:create", "h:enable"));
    Journal().clear();
    disabled->SetEnabled(true);
    scene.Frame(kFrame);
    // Frame hooks follow creation order: d was created first.
    EXPECT_THAT(Journal(),
                ElementsAre("d:enable", "h:start", "d:start", "d:fixed", "h:fixed", "d:update", "h:update", "d:late",
                            "h:late"));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    SceneObject* parent = scene.CreateObject("P");
    SceneObject* child = parent->CreateChild("C");
    Recorder* rc = AddRecorder(child, "c");
    AddRecorder(parent, "p");
    scene.Frame(kFrame);
    Ref<Recorder> childRef(rc);
    Ref<SceneObject> parentRef(parent);
    Journal().clear();
    scene.Destroy(parent);
    EXPECT_TRUE(childRef);  // still there until the frame ends
    scene.Frame(kFrame);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(parentRef);
    // Queued for destruction, they take no further part in the frame.
    EXPECT_THAT(Journal(), ElementsAre("c:disable", "c:destroy", "p:disable", "p:destroy"));

    SceneObject* now = scene.CreateObject("Now");
    Ref<Recorder> nowRef(AddRecorder(now, "n"));
    scene.DestroyImmediate(now);
    EXPECT_FALSE(nowRef);
}

TEST_F(LifecycleTest, AComponentDestroyedDuringAPhysicsStepGetsNoFurtherCallsThatFrame) {
    struct Killer : Recorder {
        Ref<Component> victim;
        void OnFixedUpdate() override {
            Recorder::OnFixedUpdate();
            if (Component* v = victim.get()) gameObject()->scene()->Destroy(v);
        }
    };
    auto* killer = scene.CreateObject("A")->AddComponent<Killer>();
    killer->label = "k";
    killer->victim = AddRecorder(scene.CreateObject("B"), "v");
    Journal().clear();
    scene.Frame(2 * kFrame);  // two physics steps
    EXPECT_THAT(
        Journal(),
        ElementsAre("k:start", "v:start", "k:fixed", "k:fixed", "k:update", "k:late", "v:disable", "v:destroy"));
}

TEST_F(LifecycleTest, QuitRunsEveryQuitHookBeforeAnyDestruction) {
    AddRecorder(scene.CreateObject("A"), "a");
    AddRecorder(scene.CreateObject("B"), "b");
    scene.Frame(kFrame);
    Journal().clear();
    scene.Pause(true);
    scene.Pause(false);
    scene.Quit();
    EXPECT_THAT(Journal(),
                ElementsAre("a:pause", "b:pause", "a:resume", "b:resume", "a:quit", "b:quit", "b:disable", "b:destroy",
                            "a:disable", "a:destroy"));
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartOnTheNextFrame) {
    SceneObject* o = scene.CreateObject("A");
    struct Spawner : Recorder {
        bool spawned = false;
        void OnUpdate() override {
            if (spawned) return;
            spawned = true;
            auto* r = gameObject()->scene()->CreateObject("New")->AddComponent<Recorder>();
            r->label = "new";
        }
    };
    o->AddComponent<Spawner>();
    scene.Frame(kFrame);
    Journal().clear();
    scene.Frame(kFrame);
    // The spawner's own update is overridden and records nothing.
    EXPECT_THAT(Journal(), ElementsAre("new:start", "r:fixed", "new:fixed", "new:update", "r:late", "new:late"));
}

// The frame walks only the components whose type has the hook, overridden directly or in a base,
// in creation order; one destroyed at once by a hook before it is not reached in that walk, and a
// component made some other way than through its type hears every hook.
TEST_F(LifecycleTest, EachFrameHookReachesTheTypesThatOverrideItInCreationOrder) {
    struct LateOnly : Component {
        void OnLateUpdate() override { Journal().push_back("lateOnly:late"); }
    };
    struct UpdateBase : Component {
        void OnUpdate() override { Journal().push_back(std::string(label) + ":update"); }
        const char* label = "base";
    };
    struct Derived : UpdateBase {
        Derived() { label = "derived"; }
    };
    struct Killer : Component {
        Ref<SceneObject> victim;
        void OnUpdate() override {
            Journal().push_back("killer:update");
            if (SceneObject* v = victim.get()) scene()->DestroyImmediate(v);
        }
    };
    SceneObject* o = scene.CreateObject("A");
    AddRecorder(o, "first");
    o->AddComponent<LateOnly>();
    o->AddComponent<Derived>();
    auto* killer = o->AddComponent<Killer>();
    SceneObject* victim = scene.CreateObject("Victim");
    AddRecorder(victim, "victim");
    killer->victim = victim;
    auto generic = std::unique_ptr<Component>(new Recorder());  // no hook bits from its type
    static_cast<Recorder*>(generic.get())->label = "generic";
    scene.CreateObject("B")->AddComponent(std::move(generic));
    Journal().clear();
    scene.Frame(kFrame);
    EXPECT_THAT(Journal(),
                ElementsAre("first:start", "victim:start", "generic:start", "first:fixed", "victim:fixed",
                            "generic:fixed", "first:update", "derived:update", "killer:update", "victim:disable",
                            "victim:destroy", "generic:update", "first:late", "lateOnly:late", "generic:late"));
}

// The frame walks only what runs; a hook that enables or shows a component further on lets it
// run in the same walk, and one it disables does not.
TEST_F(LifecycleTest, AHookThatEnablesOrShowsALaterComponentLetsItRunInTheSameWalk) {
    struct Toggler : Component {
        Ref<Component> enable, disable;
        Ref<SceneObject> show;
        void OnUpdate() override {
            Journal().push_back("toggler:update");
            if (Component* c = enable.get()) c->SetEnabled(true);
            if (Component* c = disable.get()) c->SetEnabled(false);
            if (SceneObject* o = show.get()) o->SetActive(true);
        }
    };
    auto* toggler = scene.CreateObject("A")->AddComponent<Toggler>();
    Recorder* enabled = AddRecorder(scene.CreateObject("B"), "enabled");
    Recorder* disabled = AddRecorder(scene.CreateObject("C"), "disabled");
    SceneObject* hidden = scene.CreateObject("D");
    AddRecorder(hidden, "shown");
    scene.Frame(kFrame);
    enabled->SetEnabled(false);
    hidden->SetActive(false);
    scene.Frame(kFrame);
    toggler->enable = enabled;
    toggler->disable = disabled;
    toggler->show = hidden;
    Journal().clear();
    scene.Frame(kFrame);
    EXPECT_THAT(Journal(), ElementsAre("disabled:fixed", "toggler:update", "enabled:enable", "disabled:disable",
                                       "shown:enable", "enabled:update", "shown:update", "enabled:late", "shown:late"));
}

// What stops a component from running, done by a hook or by an authored binding, takes it out
// of the walk at once: a deferred destroy, and a binding that writes "enabled" (which is also
// heard as OnDisable, as SetEnabled is).
TEST_F(LifecycleTest, ADestroyOrABindingThatDisablesTakesALaterComponentOutOfTheWalk) {
    struct Remover : Component {
        Ref<Component> destroy, unbind;
        void OnUpdate() override {
            Journal().push_back("remover:update");
            if (Component* c = destroy.get()) scene()->Destroy(c);
            if (Component* c = unbind.get()) InvokeOperation(c, "enabled", Argument(false));
        }
    };
    auto* remover = scene.CreateObject("A")->AddComponent<Remover>();
    Recorder* doomed = AddRecorder(scene.CreateObject("B"), "doomed");
    Recorder* unbound = AddRecorder(scene.CreateObject("C"), "unbound");
    scene.Frame(kFrame);
    remover->destroy = doomed;
    Journal().clear();
    scene.Frame(kFrame);
    EXPECT_THAT(Journal(), ElementsAre("doomed:fixed", "unbound:fixed", "remover:update", "unbound:update",
                                       "unbound:late", "doomed:disable", "doomed:destroy"));
    remover->unbind = unbound;
    Journal().clear();
    scene.Frame(kFrame);
    EXPECT_THAT(Journal(), ElementsAre("unbound:fixed", "remover:update", "unbound:disable"));
    EXPECT_FALSE(unbound->enabled());
}

TEST(RefTest, TestsFalseOnceTheTargetIsGoneEvenIfItsSlotIsReused) {
    Scene scene;
    SceneObject* a = scene.CreateObject("A");
    Ref<SceneObject> ref(a);
    EXPECT_EQ(ref.get(), a);
    scene.DestroyImmediate(a);
    EXPECT_FALSE(ref);
    SceneObject* b = scene.CreateObject("B");  // may take the freed slot
    EXPECT_FALSE(ref);
    EXPECT_EQ(Ref<SceneObject>(b).get(), b);
}

}  // namespace

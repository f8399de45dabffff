/*
 * Checks how object trees are copied, either directly through Scene::Instantiate or ahead of time
 * through PreparedCopies. Recorder components carry plain values, references and event calls, so a
 * test can compare copy with source and then change one to prove that the other does not follow.
 */
#include <gtest/gtest.h>

#include "engine/reflection/clone.h"
#include "engine/reflection/prepared_copies.h"
#include "engine/scene/scene.h"
#include "test_components.h"

using namespace engine;
using testing_components::Recorder;

namespace {

TEST(CloneTest, InsideReferencesPointIntoTheCopyAndOutsideOnesStay) {
    Scene scene;
    SceneObject* outside = scene.CreateObject("Outside");

    // A template: never live, belongs to no scene.
    auto tmpl = std::make_unique<SceneObject>("Car");
    tmpl->transform().SetLocalPosition({1, 2, 3});
    auto* rootRec = tmpl->AddComponent<Recorder>();
    SceneObject* wheel = tmpl->CreateChild("Wheel");
    // Set before copying, so that the copy must carry the inactive flag over and Find must still
    // reach an inactive child.
    wheel->SetActive(false);
    auto* wheelRec = wheel->AddComponent<Recorder>();
    rootRec->label = "root";
    rootRec->counter = 7;
    rootRec->peer = wheelRec;
    rootRec->target = outside;
    // Together with the peer links this makes a cycle and a self-reference. Each has to be
    // redirected to the matching component of the copy, whichever of the two objects is copied
    // first.
    rootRec->others = {Ref<Recorder>(wheelRec), Ref<Recorder>(rootRec)};
    rootRec->onFire.persistentCalls.push_back({Ref<Object>(wheelRec), "Bump", {}});
    wheelRec->peer = rootRec;

    SceneObject* parent = scene.CreateObject("Parent");
    parent->transform().SetLocalPosition({10, 0, 0});
    SceneObject* copy = scene.Instantiate(*tmpl, parent);

    EXPECT_EQ(copy->name, "Car(Clone)");
    EXPECT_EQ(copy->parent(), parent);
    // Under the parent at x = 10 the copy therefore stands at world x = 11, not at the template's
    // 1.
    EXPECT_EQ(copy->transform().localPosition(), (Vec3{1, 2, 3}));  // local placement kept
    SceneObject* copyWheel = copy->Find("Wheel");
    ASSERT_NE(copyWheel, nullptr);
    EXPECT_FALSE(copyWheel->activeSelf());
    auto* cRoot = copy->GetComponent<Recorder>();
    auto* cWheel = copyWheel->GetComponent<Recorder>();
    ASSERT_TRUE(cRoot && cWheel);
    EXPECT_EQ(cRoot->label, "root");
    EXPECT_EQ(cRoot->counter, 7);
    EXPECT_EQ(cRoot->peer.get(), cWheel);
    EXPECT_EQ(cWheel->peer.get(), cRoot);
    EXPECT_EQ(cRoot->target.get(), outside);
    ASSERT_EQ(cRoot->others.size(), 2u);
    EXPECT_EQ(cRoot->others[0].get(), cWheel);
    EXPECT_EQ(cRoot->others[1].get(), cRoot);
    ASSERT_EQ(cRoot->onFire.persistentCalls.size(), 1u);
    EXPECT_EQ(cRoot->onFire.persistentCalls[0].target.object(), cWheel);
    // The template itself is untouched and never ran.
    EXPECT_EQ(rootRec->peer.get(), wheelRec);
    EXPECT_FALSE(rootRec->created());

    // Invoking the copy's event shows where the redirected call lands: the copied wheel counts to
    // 1 while the template's wheel stays at 0.
    cRoot->onFire.Invoke(0);
    EXPECT_EQ(cWheel->counter, 1);
    EXPECT_EQ(wheelRec->counter, 0);
}

TEST(CloneTest, CloningALiveObjectGivesAnIndependentLiveCopy) {
    Scene scene;
    SceneObject* src = scene.CreateObject("Box");
    auto* rec = src->AddComponent<Recorder>();
    rec->counter = 3;
    // Here a placement is passed in, and with no parent it is also the world placement checked
    // below.
    SceneObject* copy = scene.Instantiate(*src, nullptr, {5, 6, 0}, Quat::FromZ(90));
    auto* c = copy->GetComponent<Recorder>();
    EXPECT_TRUE(c->created());
    EXPECT_EQ(c->counter, 3);
    EXPECT_NEAR(copy->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(copy->transform().rotation().ZAngle(), 90, 1e-3);
    c->counter = 9;
    EXPECT_EQ(rec->counter, 3);
}

// A copy made ahead is the one handed out later, named as Instantiate names its copies; a template
// with none ready is copied on the spot, and a released template's copy is never handed out.
TEST(CloneTest, ACopyMadeAheadIsHandedOutForItsOwnTemplateOnly) {
    auto car = std::make_unique<SceneObject>("Car");
    car->AddComponent<Recorder>()->label = "then";
    auto boat = std::make_unique<SceneObject>("Boat");
    PreparedCopies copies;
    EXPECT_TRUE(copies.Prepare(*car));
    EXPECT_FALSE(copies.Prepare(*car)) << "one copy per template";
    // Changed after Prepare, so the label tells which copy is handed out: "then" for the one made
    // ahead, "now" for one made on demand.
    car->GetComponent<Recorder>()->label = "now";

    auto ahead = copies.Take(*car);
    EXPECT_EQ(ahead->name, "Car(Clone)");
    EXPECT_EQ(ahead->GetComponent<Recorder>()->label, "then") << "the copy made ahead, not a new one";
    EXPECT_EQ(copies.size(), 0);
    EXPECT_EQ(copies.Take(*car)->GetComponent<Recorder>()->label, "now") << "none left: copied now";
    EXPECT_EQ(copies.Take(*boat)->name, "Boat(Clone)");

    EXPECT_TRUE(copies.Prepare(*boat));
    boat.reset();
    // Same name as the released template, and the allocator may even reuse its address, so neither
    // is enough to identify the owner of a prepared copy.
    auto other = std::make_unique<SceneObject>("Boat");
    EXPECT_FALSE(copies.Holds(*other));
    EXPECT_TRUE(copies.Prepare(*other));
    // Two templates were prepared since the store was last empty, so a stale copy kept for the
    // first would make this 2.
    EXPECT_EQ(copies.size(), 1) << "the released template's copy is dropped";
}

}  // namespace

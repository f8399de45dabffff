/*
 * Checks that world placement and active state are derived correctly through a chain of parents,
 * and that a component survives a dump and a read. The transform tests set local values, read
 * world ones, then change an ancestor and read again, so a stale kept value would show. The dump
 * test writes one Recorder to JSON and reads it into a second one on the same object, which lets
 * references resolve from the same root.
 */
#include <gtest/gtest.h>

#include "engine/reflection/json_reflect.h"
#include "engine/scene/scene.h"
#include "test_components.h"

using namespace engine;

namespace {

// The tolerance is absolute and leaves room for float error from rotations, so expected values
// should stay small.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(TransformTest, WorldPlacementFollowsParentsAndCanBeSet) {
    Scene scene;
    SceneObject* parent = scene.CreateObject("P");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(Quat::FromZ(90));
    parent->transform().SetLocalScale({2, 2, 1});
    SceneObject* child = parent->CreateChild("C");
    child->transform().SetLocalPosition({1, 0, 0});
    // Rotated 90 degrees and scaled 2: local +x becomes world +y, twice as long.
    ExpectNear(child->transform().position(), {10, 2, 0});
    EXPECT_NEAR(child->transform().rotation().ZAngle(), 90, 1e-3);

    // This is the parent's own origin, so the local position must come out as zero whatever the
    // rotation and scale.
    child->transform().SetPosition({10, 0, 0});
    ExpectNear(child->transform().localPosition(), {0, 0, 0});
    // The inverse undoes each step: less the parent's position gives (0, 4, 0), turned back 90
    // degrees (4, 0, 0), halved (2, 0, 0).
    ExpectNear(parent->transform().InverseTransformPoint({10, 4, 0}), {2, 0, 0});

    // Re-parenting keeps the world placement unless asked not to.
    SceneObject* other = scene.CreateObject("O");
    child->transform().SetPosition({12, 3, 0});
    child->SetParent(other, true);
    ExpectNear(child->transform().position(), {12, 3, 0});
    EXPECT_NEAR(child->transform().rotation().ZAngle(), 90, 1e-3);
    // Under the unmoved "O" the local position equalled the world one, (12, 3, 0); with false
    // those local numbers are kept and the world placement changes instead.
    child->SetParent(parent, false);
    ExpectNear(child->transform().localPosition(), {12, 3, 0});

    // Only the parent is moved below, yet the child's version must rise, since its world placement
    // changed too.
    uint64_t before = child->transform().hierarchyVersion();
    parent->transform().SetLocalPosition({0, 0, 0});
    EXPECT_GT(child->transform().hierarchyVersion(), before);
}

// World placements are kept between reads: each must still follow a grandparent's move, a
// reparent and an instantiation under a parent; setting the value a transform has moves nothing.
TEST(TransformTest, KeptWorldPlacementsFollowEveryChangeAndNoOpSetsAreNoChange) {
    Scene scene;
    SceneObject* top = scene.CreateObject("Top");
    SceneObject* mid = top->CreateChild("Mid");
    SceneObject* leaf = mid->CreateChild("Leaf");
    leaf->transform().SetLocalPosition({1, 0, 0});
    ExpectNear(leaf->transform().position(), {1, 0, 0});
    top->transform().SetLocalPosition({0, 5, 0});
    ExpectNear(leaf->transform().position(), {1, 5, 0});
    ExpectNear(leaf->transform().localToWorld().MultiplyPoint({0, 0, 0}), {1, 5, 0});

    SceneObject* other = scene.CreateObject("Other");
    other->transform().SetLocalPosition({-10, 0, 0});
    // Reads the world position before the reparent, so a value kept from the old parent would be
    // caught by the next check.
    ExpectNear(mid->transform().position(), {0, 5, 0});
    mid->SetParent(other, false);  // keeps its local placement
    ExpectNear(leaf->transform().position(), {-9, 0, 0});

    // The copy takes the leaf's local (1, 0, 0), not its world (-9, 0, 0), and so lands at (1, 5,
    // 0) under top.
    SceneObject* placed = scene.Instantiate(*leaf, top);
    ExpectNear(placed->transform().position(), {1, 5, 0});

    const uint64_t version = leaf->transform().hierarchyVersion();
    const uint64_t changes = Transform::changeCount();
    leaf->transform().SetLocalPosition({1, 0, 0});
    leaf->transform().SetLocalRotation(Quat{});
    leaf->transform().SetLocalScale({1, 1, 1});
    // World to local must give back exactly the stored value: -9 less the parent's -10 is 1 again.
    // A rounding difference would count as a change.
    leaf->transform().SetPosition(leaf->transform().position());
    EXPECT_EQ(leaf->transform().hierarchyVersion(), version);
    EXPECT_EQ(Transform::changeCount(), changes);
}

TEST(TransformTest, ActiveInHierarchyNeedsEveryAncestorActive) {
    Scene scene;
    SceneObject* a = scene.CreateObject("A");
    SceneObject* b = a->CreateChild("B");
    SceneObject* c = b->CreateChild("C");
    // Switching off an ancestor leaves the child's own flag alone; only the derived state changes.
    a->SetActive(false);
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    a->SetActive(true);
    b->SetActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    // Moves C out from under the inactive B, so its remaining ancestor is the active A.
    c->SetParent(a);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(scene.Find("A/C"), c);
    EXPECT_EQ(c->Path(), "A/C");
}

TEST(DumpTest, TheDebugDumpReadsBackIntoAnEqualComponent) {
    Scene scene;
    SceneObject* root = scene.CreateObject("Root");
    auto* rec = root->AddComponent<testing_components::Recorder>();
    SceneObject* child = root->CreateChild("Kid");
    rec->label = "dumped";
    rec->counter = 12;
    rec->target = child;
    // Passing root makes the reference a path relative to it: "Kid", not "Root/Kid".
    Json dump = DumpFields(*rec, root);
    EXPECT_EQ(dump["type"], "TestRecorder");
    EXPECT_EQ(dump["target"], "Kid");

    auto* back = root->AddComponent<testing_components::Recorder>();
    LoadContext ctx;
    ctx.file = "dump";
    // Must search from the object the dump was written against, or the relative path would not
    // lead to the child.
    ctx.resolveRef = [&](const std::string& path, const RefTypeInfo&, std::string&) -> Object* {
        return root->Find(path);
    };
    JsonReader reader(dump, "", ctx);
    back->Reflect(reader);
    // The dump adds "type" but Reflect does not read it, so it is named here to keep it from being
    // reported as unknown.
    reader.ReportUnknown({"type"});
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    EXPECT_EQ(back->label, "dumped");
    EXPECT_EQ(back->counter, 12);
    EXPECT_EQ(back->target.get(), child);
}

}  // namespace

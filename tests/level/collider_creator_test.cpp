#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/common/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/scene/scene.h"
#include "level/collider_creator.h"
#include "level/collider_script.h"
#include "level/outline_trace.h"

using namespace engine;
using game::ColliderCreator;
using game::ColliderScript;
using game::RoadType;
using game::TraceOutline;

namespace {

constexpr float kStep = 0.02f;

// Vertex i sits at (i, 10 i) so a traced point names its vertex.
std::vector<Vec3> Numbered(int n) {
    std::vector<Vec3> v;
    for (int i = 0; i < n; ++i) v.push_back({float(i), float(10 * i), 0});
    return v;
}

std::vector<int> Order(const std::vector<Vec2>& points) {
    std::vector<int> out;
    for (Vec2 p : points) out.push_back(static_cast<int>(p.x));
    return out;
}

struct TraceCase {
    const char* name;
    int vertices;
    std::vector<int> triangles;
    std::vector<int> outline;  // empty: the trace fails
    const char* error = "";
};

class TraceOutlineTest : public ::testing::TestWithParam<TraceCase> {};

TEST_P(TraceOutlineTest, FollowsTheBoundaryThroughVertexZero) {
    const TraceCase& c = GetParam();
    std::string error;
    auto outline = TraceOutline(c.triangles, Numbered(c.vertices), error);
    if (c.outline.empty()) {
        EXPECT_FALSE(outline.has_value());
        EXPECT_THAT(error, ::testing::HasSubstr(c.error));
    } else {
        ASSERT_TRUE(outline.has_value()) << error;
        EXPECT_EQ(Order(*outline), c.outline);
    }
}

// A square ring: outer 0-3, inner 4-7 (the hole), eight triangles wound counter-clockwise.
const std::vector<int> kRing = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
// The same ring with outer and inner vertex numbers swapped, so vertex 0 lies on the hole.
std::vector<int> SwapRing() {
    std::vector<int> t = kRing;
    for (int& i : t) i = i < 4 ? i + 4 : i - 4;
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, TraceOutlineTest,
    ::testing::Values(TraceCase{"QuadSharedDiagonalCancels", 4, {0, 1, 2, 0, 2, 3}, {0, 1, 2, 3}},
                      TraceCase{"ClockwiseWindingIsKept", 4, {0, 3, 2, 0, 2, 1}, {0, 3, 2, 1}},
                      // A triangle, its reverse, and the reverse again: every edge is used three times and
                      // survives with the direction of its third use.
                      TraceCase{"ThreeWayEdgesTakeTheThirdDirection", 3, {0, 1, 2, 2, 1, 0, 0, 2, 1}, {0, 2, 1}},
                      TraceCase{"HoleIgnoredWhenVertexZeroIsOutside", 8, kRing, {0, 1, 2, 3}},
                      TraceCase{"HoleLoopWhenVertexZeroIsOnIt", 8, SwapRing(), {0, 3, 2, 1}},
                      TraceCase{"EmptyMesh", 3, {}, {}, "vertex 0 has no outgoing"},
                      // Vertex 0 belongs to no triangle: the island 1-2-3 is never reached.
                      TraceCase{"VertexZeroOffTheMesh", 4, {1, 2, 3}, {}, "vertex 0 has no outgoing"},
                      // Two triangles touching only at vertex 1: the chain from 0 enters the loop 1-3-4 (its
                      // first recorded edge out of 1) and never comes back to 0.
                      TraceCase{"LoopNotThroughVertexZeroStops", 5, {3, 4, 1, 0, 1, 2}, {}, "loop at vertex"},
                      TraceCase{"IndexOutOfRange", 3, {0, 1, 7}, {}, "names vertex 7"}),
    [](const auto& info) { return std::string(info.param.name); });

class TerrainColliderTest : public ::testing::Test {
protected:
    SceneObject* Ground(std::vector<Vec3> vertices, std::vector<int> triangles) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "ground";
        mesh->vertices = std::move(vertices);
        mesh->triangles = std::move(triangles);
        SceneObject* o = scene.CreateObject("Ground");
        o->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
        return o;
    }
    // A 20 m x 2 m slab with its top at y = 0, as two counter-clockwise triangles.
    SceneObject* Slab() { return Ground({{-10, -2, 0}, {10, -2, 0}, {10, 0, 0}, {-10, 0, 0}}, {0, 1, 2, 0, 2, 3}); }

    Scene scene;
};

TEST_F(TerrainColliderTest, TracedGroundHoldsADroppedBox) {
    SceneObject* ground = Slab();
    ground->AddComponent<ColliderCreator>();
    SceneObject* box = scene.CreateObject("Box");
    box->transform().SetPosition({0, 3, 0});
    box->AddComponent<RigidBody2D>();
    box->AddComponent<BoxCollider2D>();
    for (int i = 0; i < 150; ++i) scene.Frame(kStep);
    auto* collider = ground->GetComponent<PolygonCollider2D>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->pathCount(), 1);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    // The trace worked on the object's own copy of the mesh, not the shared asset.
    EXPECT_TRUE(ground->GetComponent<MeshFilter>()->hasInstance());
}

// A ground copied ahead of being placed (a map readied under an end screen) is traced then; when
// it starts, that outline is used, unless the object got another mesh in between.
TEST_F(TerrainColliderTest, AnOutlineTracedAheadIsUsedForTheMeshItWasTracedFrom) {
    auto slab = [](float top) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "ground";
        mesh->vertices = {{-10, top - 2, 0}, {10, top - 2, 0}, {10, top, 0}, {-10, top, 0}};
        mesh->triangles = {0, 1, 2, 0, 2, 3};
        return mesh;
    };
    auto aheadOf = [&](std::shared_ptr<Mesh> traced, std::shared_ptr<Mesh> placed) {
        auto ground = std::make_unique<SceneObject>("Ground");
        auto* filter = ground->AddComponent<MeshFilter>();
        filter->SetSharedMesh(traced);
        ground->AddComponent<ColliderCreator>()->TraceAhead();
        if (placed != traced) filter->SetSharedMesh(placed);
        // Moved after the trace: an outline traced ahead is not traced again.
        traced->vertices[2].y += 1;
        SceneObject* live = scene.Adopt(std::move(ground));
        scene.Frame(kStep);
        auto* collider = live->GetComponent<PolygonCollider2D>();
        EXPECT_NE(collider, nullptr);
        float top = -100;
        if (collider && collider->pathCount() == 1)
            for (Vec2 p : collider->GetPath(0)) top = std::max(top, p.y);
        return top;
    };
    auto same = slab(0);
    EXPECT_FLOAT_EQ(aheadOf(same, same), 0.0f) << "the outline traced ahead";
    EXPECT_FLOAT_EQ(aheadOf(slab(0), slab(3)), 3.0f) << "another mesh since: traced again";
}

TEST_F(TerrainColliderTest, OnlyIceGetsTheRoadMaterial) {
    auto ice = std::make_shared<PhysicsMaterial2D>();
    ice->friction = 0.02f;
    for (RoadType type : {RoadType::normal, RoadType::ice, RoadType::sand}) {
        SceneObject* ground = Slab();
        auto* creator = ground->AddComponent<ColliderCreator>();
        creator->roadMat = ice;
        creator->roadType = type;
        scene.Frame(kStep);
        auto* collider = ground->GetComponent<PolygonCollider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(collider->sharedMaterial() == ice, type == RoadType::ice) << static_cast<int>(type);
    }
}

TEST_F(TerrainColliderTest, AFailedTraceLeavesAPathlessColliderAndNamesTheMesh) {
    SceneObject* ground = Ground(Numbered(5), {3, 4, 1, 0, 1, 2});
    auto* creator = ground->AddComponent<ColliderCreator>();
    creator->roadMat = std::make_shared<PhysicsMaterial2D>();
    creator->roadType = RoadType::ice;
    LogCapture log;
    scene.Frame(kStep);
    auto* collider = ground->GetComponent<PolygonCollider2D>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->pathCount(), 0);
    EXPECT_EQ(collider->sharedMaterial(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("mesh 'ground"));
    // It acted once: later frames add nothing.
    scene.Frame(kStep);
    EXPECT_EQ(ground->GetComponents<PolygonCollider2D>().size(), 1u);
}

TEST_F(TerrainColliderTest, ColliderScriptKeepsTheStoredVertexOrderAndRemovesItself) {
    // A zigzag: the stored order crosses itself and is used unchanged.
    SceneObject* ground = Ground({{0, 0, 1}, {4, 2, 1}, {4, 0, 1}, {0, 2, 1}}, {0, 1, 2, 0, 3, 1});
    ground->AddComponent<ColliderScript>();
    scene.Frame(kStep);
    auto* collider = ground->GetComponent<PolygonCollider2D>();
    ASSERT_NE(collider, nullptr);
    ASSERT_EQ(collider->pathCount(), 1);
    std::vector<Vec2> expected = {{0, 0}, {4, 2}, {4, 0}, {0, 2}};
    ASSERT_EQ(collider->points().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(collider->points()[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(collider->points()[i].y, expected[i].y);
    }
    EXPECT_EQ(ground->GetComponent<ColliderScript>(), nullptr);
}

}  // namespace

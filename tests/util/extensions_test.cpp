/*
 * Checks the copying of a model tree for display. One test builds a small vehicle with nested
 * parts, physics, a tag and an inactive branch, clones it under another parent and compares the
 * two trees part by part. What must carry over is names, local transforms, meshes and materials;
 * physics, the tag and the inactive state must not. The other test covers null arguments.
 */
#include <gtest/gtest.h>

#include "engine/common/log.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "util/extensions.h"

using namespace engine;
using game::Extensions;

namespace {

TEST(CloneModelRecTest, CopiesTheTreeAndItsLookOnlyAndSharesMeshesAndMaterials) {
    Scene scene;
    auto mesh = std::make_shared<Mesh>();
    auto paint = std::make_shared<Material>();
    auto trim = std::make_shared<Material>();
    SceneObject* source = scene.CreateObject("Truck");
    // The tag, the rigid body and the collider are there to be left behind by the copy.
    source->tag = "Car";
    source->AddComponent<RigidBody2D>();
    source->AddComponent<BoxCollider2D>();
    SceneObject* body = scene.CreateObject("Body", source);
    body->transform().SetLocalPosition({1, 2, 0.5f});
    body->transform().SetLocalRotation(Quat::Euler(0, 0, 30));
    body->transform().SetLocalScale({2, 1, 1});
    body->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    body->AddComponent<MeshRenderer>()->SetSharedMaterials({paint, trim});
    SceneObject* wheel = scene.CreateObject("Wheel", body);
    wheel->transform().SetLocalPosition({-0.5f, -1, 0});
    // This hides the wheel and, through it, the hub below. The copy has to reach both all the same
    // and make them active.
    wheel->SetActive(false);
    SceneObject* hub = scene.CreateObject("Hub", wheel);
    hub->AddComponent<MeshFilter>()->SetSharedMesh(mesh);  // a filter without a renderer

    SceneObject* stage = scene.CreateObject("Stage");
    SceneObject* copy = Extensions::CloneModelRec(source, stage);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), stage);
    EXPECT_EQ(copy->name, "Truck");
    EXPECT_EQ(copy->tag, "Untagged");
    EXPECT_EQ(copy->GetComponent<RigidBody2D>(), nullptr);
    EXPECT_EQ(copy->GetComponent<BoxCollider2D>(), nullptr);
    SceneObject* cBody = copy->Find("Body");
    SceneObject* cWheel = copy->Find("Body/Wheel");
    SceneObject* cHub = copy->Find("Body/Wheel/Hub");
    ASSERT_TRUE(cBody && cWheel && cHub);
    // Local values are compared, because the copy hangs under a different parent and only its
    // inner arrangement has to match.
    for (auto [a, b] : {std::pair{body, cBody}, std::pair{wheel, cWheel}, std::pair{hub, cHub}}) {
        EXPECT_EQ(a->transform().localPosition(), b->transform().localPosition()) << a->name;
        EXPECT_EQ(a->transform().localRotation(), b->transform().localRotation()) << a->name;
        EXPECT_EQ(a->transform().localScale(), b->transform().localScale()) << a->name;
    }
    EXPECT_TRUE(cWheel->activeSelf());
    EXPECT_TRUE(cHub->activeInHierarchy());
    // A part with a mesh but no renderer must stay that way; an added renderer would draw
    // something the source does not show.
    EXPECT_EQ(cHub->GetComponent<MeshRenderer>(), nullptr);
    // Compares pointers, so an equal but separate mesh would fail.
    EXPECT_EQ(cHub->GetComponent<MeshFilter>()->sharedMesh(), mesh);
    auto* renderer = cBody->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
    EXPECT_EQ(renderer->sharedMaterials()[0], paint);
    EXPECT_EQ(renderer->sharedMaterials()[1], trim);
    renderer->sharedMaterial()->color = Color{1, 0, 0, 1};  // shared: the source changes too
    EXPECT_EQ(body->GetComponent<MeshRenderer>()->sharedMaterial()->color, (Color{1, 0, 0, 1}));
}

TEST(CloneModelRecTest, AMissingSourceOrParentIsLoggedAndCopiesNothing) {
    Scene scene;
    SceneObject* source = scene.CreateObject("Truck");
    SceneObject* stage = scene.CreateObject("Stage");
    // Created after the objects, so the two entries counted below come from the two failing calls.
    LogCapture log;
    EXPECT_EQ(Extensions::CloneModelRec(nullptr, stage), nullptr);
    EXPECT_EQ(Extensions::CloneModelRec(source, nullptr), nullptr);
    EXPECT_EQ(stage->childCount(), 0);
    ASSERT_EQ(log.entries().size(), 2u);
    // The message names the argument that was given: the parent when the source is null, and the
    // source when the parent is null.
    EXPECT_NE(log.entries()[0].text.find("Stage"), std::string::npos);
    EXPECT_NE(log.entries()[1].text.find("Truck"), std::string::npos);
}

}  // namespace

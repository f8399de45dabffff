#include <gtest/gtest.h>

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "level/material_time_offset.h"

using namespace engine;

namespace {

// The scroll moves the object's own material by direction x speed x game time, and leaves the
// shared material (other objects' look) alone.
TEST(MaterialTimeOffsetTest, ScrollsTheOwnMaterialByGameTime) {
    Scene scene;
    auto shared = std::make_shared<Material>();
    shared->mainTextureOffset = {0.25f, 0};
    SceneObject* water = scene.CreateObject("Water");
    auto* renderer = water->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(shared);
    auto* scroll = water->AddComponent<game::MaterialTimeOffset>();
    scroll->render = renderer;
    scroll->scrollDirection = {1, -2};
    scroll->scrollSpeed = 0.5f;
    for (int i = 0; i < 50; ++i) scene.Frame(0.02f);
    Vec2 offset = renderer->material()->GetTextureOffset("_MainTex");
    EXPECT_NEAR(offset.x, 0.25f + 0.5f, 1e-4);
    EXPECT_NEAR(offset.y, -1.0f, 1e-4);
    EXPECT_FLOAT_EQ(shared->mainTextureOffset.x, 0.25f);
    // Stopped game time stops the scroll.
    scene.time.timeScale = 0;
    for (int i = 0; i < 10; ++i) scene.Frame(0.02f);
    EXPECT_NEAR(renderer->material()->GetTextureOffset("_MainTex").x, 0.75f, 1e-4);
}

}  // namespace

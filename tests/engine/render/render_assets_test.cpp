// Meshes, materials, sprites and effects authored as resources, and the window's no-display error.
#include <gtest/gtest.h>

#include "engine/common/log.h"
#include "engine/render/game_window.h"
#include "engine/render/gradient.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/temp_resources.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

// Adds a temporary resource folder to the render fixture, so that tests can write JSON assets and
// load them by path without extension, as the game does. The shared picture has halves of
// different colours, which lets a test tell cropping and flipping from plain drawing.
class RenderAssetsTest : public RenderFixture {
protected:
    // The base SetUp has to run too, since this override replaces it. The text file is written
    // before the PNG because saving the picture needs its folder to exist.
    void SetUp() override {
        RenderFixture::SetUp();
        // A 4 x 2 picture: the left half red, the right half green.
        auto pic = Texture::Create(4, 2, kRed);
        for (int y = 0; y < 2; ++y) {
            pic->SetPixel(2, y, kGreen);
            pic->SetPixel(3, y, kGreen);
        }
        res.Write("Pics/readme.txt", "pictures of this test");  // makes the folder
        std::string error;
        ASSERT_TRUE(pic->SavePng(res.File("Pics/halves.png"), error)) << error;
    }
    TempResources res;
};

// Takes assets from JSON to pixels: a template names a mesh, a material and two kinds of sprite,
// one a Sprite asset with a crop and one the bare picture. The triangle's vertex colours are white
// so that the blue seen comes from the material.
TEST_F(RenderAssetsTest, ATemplateDrawsItsMeshMaterialAndSpriteResources) {
    res.Write("Meshes/tri.json", R"({"type": "Mesh", "vertices": [[-2, -2], [2, -2], [0, 2]],
        "triangles": [0, 2, 1], "colors": ["#ffffff", "#ffffff", "#ffffff"]})");
    res.Write("Materials/blue.json", R"({"type": "Material", "color": "#0000ff"})");
    res.Write("Sprites/green.json", R"({"type": "Sprite", "texture": "Pics/halves",
        "rect": {"x": 2, "y": 0, "width": 2, "height": 2}, "pixelsPerUnit": 1})");
    res.Write("Scene.json", R"({"name": "Root", "children": [
        {"name": "Tri", "position": [-2, 4, 0], "components": [{"type": "MeshFilter", "mesh": "Meshes/tri"},
            {"type": "MeshRenderer", "materials": ["Materials/blue"]}]},
        {"name": "Pic", "position": [2, -4, 0], "components": [{"type": "SpriteRenderer", "sprite": "Sprites/green"}]},
        {"name": "Whole", "position": [0, -8, 0], "scale": 0.5,
            "components": [{"type": "SpriteRenderer", "sprite": "Pics/halves", "flipX": true}]}]})");
    // Capturing starts before the load, so errors raised while resolving the nested resources are
    // counted too.
    LogCapture log;
    auto prefab = Resources::LoadPrefab("Scene");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    scene.Instantiate(*prefab->root);
    // The PNG sprite is 4 x 2 pixels at 100 per metre: far too small, so scale it up by hand.
    scene.Find("Root(Clone)/Whole")->transform().SetLocalScale({100, 100, 1});
    Capture();
    EXPECT_TRUE(ColorNear(At({-2, 4}), kBlue));
    EXPECT_TRUE(ColorNear(At({2, -4}), kGreen));  // only the green half of the picture
    EXPECT_TRUE(ColorNear(At({0.8f, -4}), kBackground));  // it spans 1 m to 3 m
    EXPECT_TRUE(ColorNear(At({-1, -8}), kGreen));  // flipped: green on the left
    EXPECT_TRUE(ColorNear(At({1, -8}), kRed));
}

// With two vertices the valid indices are 0 and 1, so the third entry, 2, is out of range and the
// message must give its position and value. The material then names that mesh as its texture, a
// resource of the wrong type, and the log must name both the file and the field.
TEST_F(RenderAssetsTest, BadMeshesAndWrongAssetTypesAreReportedWithTheFile) {
    res.Write("Meshes/bad.json", R"({"type": "Mesh", "vertices": [[0, 0], [1, 0]], "triangles": [0, 1, 2]})");
    res.Write("Materials/m.json", R"({"type": "Material", "texture": "Meshes/bad"})");
    LogCapture log;
    auto mesh = Resources::Load<Mesh>("Meshes/bad");
    ASSERT_TRUE(mesh);  // kept, so the file can be fixed and the error seen
    std::string error;
    EXPECT_FALSE(mesh->Validate(error));
    EXPECT_NE(error.find("triangles[2] = 2"), std::string::npos) << error;
    Resources::Load<Material>("Materials/m");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "m.json")) << "the material file is named";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "/texture"));
}

// Loads the component straight from an object template and reads its fields without putting it in
// a scene. Halfway between red and blue is (0.5, 0, 0.5), with alpha 1 because the hex colours
// give none.
TEST_F(RenderAssetsTest, ParticleEffectsLoadTheirGradientAndSettingsFromData) {
    res.Write("Fx/flame.json", R"({"type": "Gradient", "colorKeys": [{"color": "#ff0000", "time": 0},
        {"color": "#0000ff", "time": 1}]})");
    res.Write("Boost.json", R"({"name": "Boost", "components": [{"type": "ParticleSystem", "shape": "circle",
        "blendMode": "additive", "bursts": [{"time": 0, "count": 4}], "colorGradient": "Fx/flame",
        "texture": "Pics/halves", "rateOverTime": 0}]})");
    LogCapture log;
    auto* p = Resources::Load<ParticleSystem>("Boost");
    ASSERT_TRUE(p);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(p->shape, EmitterShape::Circle);
    EXPECT_EQ(p->blendMode, BlendMode::Additive);
    ASSERT_TRUE(p->colorGradient);
    EXPECT_EQ(p->colorGradient->Evaluate(0.5f), (Color{0.5f, 0, 0.5f, 1}));
    ASSERT_TRUE(p->texture);
    EXPECT_EQ(p->texture->width(), 4);
    ASSERT_EQ(p->bursts.size(), 1u);
    EXPECT_EQ(p->bursts[0].count, 4);
}

// A Texture asset adds wrap and filter settings to a picture's pixels; pixel (3, 1) lies in the
// right, green half.
TEST_F(RenderAssetsTest, TextureAssetsTakeTheirPixelsFromAPictureAndKeepTheirSampling) {
    res.Write("Tex/halves.json", R"({"type": "Texture", "image": "Pics/halves", "wrapMode": "clamp",
        "filterMode": "point"})");
    res.Write("Tex/empty.json", R"({"type": "Texture"})");
    LogCapture log;
    auto tex = Texture::Load("Tex/halves");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 4);
    EXPECT_EQ(tex->wrapMode, TextureWrap::Clamp);
    EXPECT_EQ(tex->filterMode, TextureFilter::Point);
    EXPECT_TRUE(ColorNear(tex->GetPixel(3, 1), kGreen));
    auto picture = Texture::Load("Pics/halves");  // a PNG resource gives its sprite's texture
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->height(), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Loaded last on purpose: it logs an error, which would spoil the count of zero checked just
    // above.
    Texture::Load("Tex/empty");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "without an \"image\""));
}

// Needs no scene or device, hence a plain test. Opening must fail by returning nothing and explain
// itself through the error string.
TEST(GameWindowTest, WithNoDisplayOpeningTheWindowSaysSo) {
    // The tests run under the offscreen driver: what SDL falls back to on a machine with no display.
    DeviceOptions options;
    std::string error;
    EXPECT_FALSE(GameWindow::Open(options, error));
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

}  // namespace

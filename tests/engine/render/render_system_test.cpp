// Offscreen frames of small fixture scenes, read back and probed at known world points.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/common/log.h"
#include "engine/render/sprite.h"
#include "engine/render/trimmed_quad.h"
#include "render_fixture.h"

using namespace engine;
using namespace render_test;

namespace {

std::shared_ptr<Sprite> SolidSprite(Color c, int w, int h, float ppu) {
    return Sprite::Create(Texture::Create(w, h, c), {}, {0.5f, 0.5f}, ppu);
}

TEST_F(RenderFixture, MeshAndSpriteAppearWhereTheyArePlacedAndThePngKeepsThem) {
    AddQuad("Ground", {-2, -5, 0}, 4, 2, FlatMaterial(kRed));
    SceneObject* s = scene.CreateObject("Sign");
    s->transform().SetPosition({2, 3, 0});
    auto* sr = s->AddComponent<SpriteRenderer>();
    sr->sprite = SolidSprite(kGreen, 40, 20, 20);  // 2 m x 1 m
    Capture();

    EXPECT_TRUE(ColorNear(At({-2, -5}), kRed));
    EXPECT_TRUE(ColorNear(At({-3.8f, -4.1f}), kRed));  // inside the corner
    EXPECT_TRUE(ColorNear(At({-4.3f, -5}), kBackground));  // just past the left edge
    EXPECT_TRUE(ColorNear(At({2, 3}), kGreen));
    EXPECT_TRUE(ColorNear(At({2.9f, 3.4f}), kGreen));
    EXPECT_TRUE(ColorNear(At({2, 3.7f}), kBackground));  // above the 1 m tall sprite
    EXPECT_TRUE(ColorNear(At({0, 0}), kBackground));

    auto file = std::filesystem::temp_directory_path() / ("render-test-" + std::to_string(::getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(rs->SaveScreenshot(file.string(), &error)) << error;
    auto png = Texture::LoadFile(file.string(), error);
    std::filesystem::remove(file);
    ASSERT_TRUE(png) << error;
    ASSERT_EQ(png->width(), 200);
    ASSERT_EQ(png->height(), 400);
    for (int i = 0; i < 200 * 400; i += 997)
        ASSERT_TRUE(ColorNear(png->GetPixel(i % 200, i / 200), frame->GetPixel(i % 200, i / 200))) << "pixel " << i;
}

TEST_F(RenderFixture, TheCameraDecidesWhatIsSeen) {
    AddQuad("Box", {20, 0, 0}, 2, 2, FlatMaterial(kRed));
    camera->transform().SetPosition({20, 0, -10});
    camera->orthographicSize = 5;  // 40 pixels a metre
    Capture();
    EXPECT_TRUE(ColorNear(At({20, 0}), kRed));
    EXPECT_TRUE(ColorNear(frame->GetPixel(100, 200), kRed));  // the centre of the screen
    EXPECT_TRUE(ColorNear(frame->GetPixel(100 + 45, 200), kBackground));  // 1.1 m right of it
    EXPECT_TRUE(ColorNear(frame->GetPixel(100 + 35, 200), kRed));  // 0.9 m right of it
}

// Which of two overlapping quads shows, by depth and by sorting order, whatever the creation order.
struct OverlapCase {
    const char* name;
    float zFirst, zSecond;
    int orderFirst, orderSecond;
    bool firstOnTop;
};

void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class DepthSortTest : public RenderFixture, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(DepthSortTest, NearerOrHigherOrderIsDrawnOnTop) {
    const OverlapCase& c = GetParam();
    auto* first = AddQuad("First", {0, 0, c.zFirst}, 4, 4, FlatMaterial(kRed));
    auto* second = AddQuad("Second", {1, 1, c.zSecond}, 4, 4, FlatMaterial(kGreen));
    first->sortingOrder = c.orderFirst;
    second->sortingOrder = c.orderSecond;
    Capture();
    EXPECT_TRUE(ColorNear(At({0.5f, 0.5f}), c.firstOnTop ? kRed : kGreen));
    EXPECT_TRUE(ColorNear(At({-1.5f, -1.5f}), kRed));  // only the first covers this
    EXPECT_TRUE(ColorNear(At({2.5f, 2.5f}), kGreen));  // only the second covers this
}

INSTANTIATE_TEST_SUITE_P(Cases, DepthSortTest,
                         ::testing::Values(OverlapCase{"FirstNearer", -1, 1, 0, 0, true},
                                           OverlapCase{"SecondNearer", 1, -1, 0, 0, false},
                                           OverlapCase{"SameDepthLaterOnTop", 0, 0, 0, 0, false},
                                           OverlapCase{"OrderBeatsDepth", 5, -5, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, MaterialInstanceChangesOneObjectSharedMaterialChangesAll) {
    auto shared = FlatMaterial(kRed);
    auto* left = AddQuad("Left", {-2.5f, 0, 0}, 2, 2, shared);
    auto* right = AddQuad("Right", {2.5f, 0, 0}, 2, 2, shared);

    Material* own = left->material();
    own->color = kBlue;
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(left->material(), own);  // one copy per object, made once
    EXPECT_EQ(left->sharedMaterial().get(), own);
    EXPECT_EQ(right->sharedMaterial(), shared);
    EXPECT_EQ(shared->color, kRed);
    Capture();
    EXPECT_TRUE(ColorNear(At({-2.5f, 0}), kBlue));
    EXPECT_TRUE(ColorNear(At({2.5f, 0}), kRed));

    shared->color = kGreen;  // reaches every object still on the shared material
    Capture();
    EXPECT_TRUE(ColorNear(At({-2.5f, 0}), kBlue));
    EXPECT_TRUE(ColorNear(At({2.5f, 0}), kGreen));
}

TEST_F(RenderFixture, ClonesShareTheMaterialTheTemplateHoldsAndMakeTheirOwnCopies) {
    auto shared = FlatMaterial(kRed);
    auto* original = AddQuad("Box", {-2.5f, 0, 0}, 2, 2, shared);
    SceneObject* copy = scene.Instantiate(*original->gameObject());
    copy->transform().SetPosition({2.5f, 0, 0});
    auto* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->sharedMaterial(), shared);
    copied->material()->color = kGreen;
    Capture();
    EXPECT_TRUE(ColorNear(At({-2.5f, 0}), kRed));
    EXPECT_TRUE(ColorNear(At({2.5f, 0}), kGreen));
}

TEST_F(RenderFixture, RepeatingTextureTilesAndScrollsWithScaleAndOffset) {
    // Left half black, right half white: each tile shows one black and one white band.
    auto tex = Texture::Create(8, 8, kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color::Black());
    tex->filterMode = TextureFilter::Point;
    auto mat = FlatMaterial(kWhite);
    mat->mainTexture = tex;
    mat->mainTextureScale = {3, 1};  // three tiles over 6 m: 1 m bands
    AddQuad("Strip", {0, 0, 0}, 6, 2, mat);
    Capture();
    for (int band = 0; band < 6; ++band)
        EXPECT_TRUE(ColorNear(At({-3 + band + 0.5f, 0}), band % 2 ? kWhite : Color::Black())) << "band " << band;

    mat->SetTextureOffset("_MainTex", {0.5f, 0});  // half a tile: the bands swap
    Capture();
    for (int band = 0; band < 6; ++band)
        EXPECT_TRUE(ColorNear(At({-3 + band + 0.5f, 0}), band % 2 ? Color::Black() : kWhite)) << "band " << band;
}

TEST_F(RenderFixture, TheFullThreeDimensionalTransformIsUsed) {
    auto* r = AddQuad("Turned", {0, 0, 0}, 4, 4, FlatMaterial(kRed));
    r->transform().SetLocalEulerAngles({0, 60, 0});  // about y: seen edge-on it is half as wide
    r->transform().SetLocalScale({1, 1.5f, 1});
    Capture();
    EXPECT_TRUE(ColorNear(At({0.9f, 2.9f}), kRed));
    EXPECT_TRUE(ColorNear(At({1.1f, 0}), kBackground));
    EXPECT_TRUE(ColorNear(At({0, 3.1f}), kBackground));
}

TEST_F(RenderFixture, HiddenObjectsAndDisabledRenderersDrawNothing) {
    auto* a = AddQuad("A", {-2.5f, 0, 0}, 2, 2, FlatMaterial(kRed));
    auto* b = AddQuad("B", {2.5f, 0, 0}, 2, 2, FlatMaterial(kRed));
    a->gameObject()->SetActive(false);
    b->SetEnabled(false);
    Capture();
    EXPECT_TRUE(ColorNear(At({-2.5f, 0}), kBackground));
    EXPECT_TRUE(ColorNear(At({2.5f, 0}), kBackground));
    b->SetEnabled(true);
    Capture();
    EXPECT_TRUE(ColorNear(At({2.5f, 0}), kRed));
}

// Renderers in one spot at one depth draw in the order they were listed: the last one listed
// (or enabled again) is on top, however many came and went before it.
TEST_F(RenderFixture, TheLastRendererListedDrawsOnTopOfItsTies) {
    std::vector<MeshRenderer*> quads;
    for (int i = 0; i < 10; ++i) {
        const float shade = 0.08f * float(i + 1);
        quads.push_back(AddQuad("Q" + std::to_string(i), {0, 0, 0}, 2, 2, FlatMaterial(Color{shade, 0.2f, 0.3f, 1})));
    }
    auto colorOf = [](int i) { return Color{0.08f * float(i + 1), 0.2f, 0.3f, 1}; };
    Capture();
    EXPECT_TRUE(ColorNear(At({0, 0}), colorOf(9)));
    for (int i = 3; i < 10; ++i) quads[static_cast<size_t>(i)]->SetEnabled(false);  // most of the list leaves
    Capture();
    EXPECT_TRUE(ColorNear(At({0, 0}), colorOf(2)));
    quads[0]->SetEnabled(false);
    quads[0]->SetEnabled(true);  // listed again: now the last
    quads[5]->SetEnabled(true);
    Capture();
    EXPECT_TRUE(ColorNear(At({0, 0}), colorOf(5)));
    quads[5]->gameObject()->SetActive(false);
    Capture();
    EXPECT_TRUE(ColorNear(At({0, 0}), colorOf(0)));
    EXPECT_EQ(RenderSystem::Of(scene).rendererCount(), 3u);
}

TEST_F(RenderFixture, ABrokenMeshIsReportedOnceAndTheRestIsDrawn) {
    auto* bad = AddQuad("Bad", {-2.5f, 0, 0}, 2, 2, FlatMaterial(kRed));
    auto mesh = Mesh::Quad(2, 2);
    mesh->triangles.push_back(7);  // neither a whole triangle nor a vertex
    mesh->name = "Broken";
    bad->GetComponent<MeshFilter>()->SetSharedMesh(mesh);
    AddQuad("Good", {2.5f, 0, 0}, 2, 2, FlatMaterial(kGreen));
    LogCapture log;
    Capture();
    Capture();
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));
    EXPECT_TRUE(ColorNear(At({-2.5f, 0}), kBackground));
    EXPECT_TRUE(ColorNear(At({2.5f, 0}), kGreen));
}

TEST_F(RenderFixture, ScreenSourcesDrawOverTheWorldAndTheOverlayOverBoth) {
    AddQuad("Ground", {0, 0, -5}, 10, 20, FlatMaterial(kRed));
    int id = rs->AddDrawSource([](DrawList& list, const RenderView&) {
        list.AddRect({0, 0}, {50, 50}, kGreen, {DrawBand::Screen, 0, 0});
    });
    rs->debugDraw().enabled = true;
    rs->debugDraw().lineWidth = 6;
    int provider = rs->debugDraw().AddProvider([](DebugDraw& d) { d.DrawLine({-5, 9}, {5, 9}, kWhite); });
    Capture();
    EXPECT_TRUE(ColorNear(frame->GetPixel(25, 25), kGreen));
    EXPECT_TRUE(ColorNear(frame->GetPixel(25, 20), kWhite));  // y = 9 m is 20 pixels from the top
    EXPECT_TRUE(ColorNear(frame->GetPixel(100, 200), kRed));
    rs->RemoveDrawSource(id);
    rs->debugDraw().enabled = false;
    Capture();
    EXPECT_TRUE(ColorNear(frame->GetPixel(25, 25), kRed));
    rs->debugDraw().RemoveProvider(provider);
}

}  // namespace

namespace {

// The software fallback (no GL on the machine) must draw the same picture, probe for probe.
TEST_F(RenderFixture, TheSoftwareRendererDrawsTheSameProbes) {
    DeviceOptions options;
    options.width = 200;
    options.height = 400;
    options.software = true;
    std::string error;
    std::shared_ptr<RenderDevice> device = RenderDevice::Create(options, error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->rendererName(), "software");
    rs->SetDevice(device);

    auto tex = Texture::Create(8, 8, kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color::Black());
    tex->filterMode = TextureFilter::Point;
    auto mat = FlatMaterial(kWhite);
    mat->mainTexture = tex;
    mat->mainTextureScale = {2, 1};
    AddQuad("Strip", {0, 4, 0}, 4, 2, mat);
    AddQuad("Near", {0, -4, -1}, 4, 4, FlatMaterial(kRed));
    AddQuad("Far", {1, -3, 1}, 4, 4, FlatMaterial(kGreen));
    Capture();
    EXPECT_TRUE(ColorNear(At({-1.5f, 4}), Color::Black()));
    EXPECT_TRUE(ColorNear(At({-0.5f, 4}), kWhite));
    EXPECT_TRUE(ColorNear(At({0.5f, 4}), Color::Black()));
    EXPECT_TRUE(ColorNear(At({0.5f, -3.5f}), kRed));  // the nearer quad covers the farther
    EXPECT_TRUE(ColorNear(At({2.5f, -1.5f}), kGreen));
    EXPECT_TRUE(ColorNear(At({0, 0}), kBackground));
}

}  // namespace

namespace {

TEST_F(RenderFixture, ObjectsOutsideTheViewAddNoTriangles) {
    AddQuad("Seen", {4.5f, 0, 0}, 2, 2, FlatMaterial(kRed));  // half inside the right edge
    AddQuad("Beyond", {30, 0, 0}, 2, 2, FlatMaterial(kRed));
    SceneObject* s = scene.CreateObject("FarSprite");
    s->transform().SetPosition({0, -40, 0});
    s->AddComponent<SpriteRenderer>()->sprite = Sprite::Create(Texture::Create(4, 4, kGreen));
    Capture();
    EXPECT_EQ(rs->lastFrame().items().size(), 1u);
    EXPECT_TRUE(ColorNear(At({4.2f, 0}), kRed));
}

}  // namespace

namespace {

TEST_F(RenderFixture, BadScreenshotPathsAndPixelBuffersAreRefusedWithAReason) {
    std::string error;
    LogCapture log;
    EXPECT_FALSE(rs->SaveScreenshot("/no/such/folder/shot.png", &error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos) << error;

    auto tex = Texture::Create(2, 2, kRed);
    uint64_t version = tex->version();
    tex->SetPixels(3, 3, std::vector<uint8_t>(8));  // 8 bytes cannot be 3 x 3 RGBA
    EXPECT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->version(), version);
    EXPECT_TRUE(ColorNear(tex->GetPixel(1, 1), kRed));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "3x3"));

    EXPECT_FALSE(Texture::LoadFile("/no/such/picture.png", error));
    EXPECT_NE(error.find("/no/such/picture.png"), std::string::npos) << error;
}

}  // namespace

namespace {

// Opaque flat triangles overwrite the target without blending, translucent ones blend, in the
// order the list gives even where one batch is split into runs of both; a list that covers the
// target is drawn without a clear first. The GL target has no depth buffer (the 2D drawing never
// tests depth; without one a software rasteriser drops what opaque triangles hide).
TEST_F(RenderFixture, OpaqueRunsOverwriteTranslucentOnesBlendAndOrderIsKept) {
    RenderDevice* device = rs->device();
    if (device->rendererName() == "opengl") { EXPECT_EQ(device->depthBits(), 0); }
    const Color halfGreen{0, 1, 0, 0.5f};
    int id = rs->AddDrawSource([&](DrawList& list, const RenderView&) {
        // One flat batch: opaque red, translucent green over its right half, opaque blue over the
        // green's lower part, translucent again on top at the bottom right.
        const DrawKey key{DrawBand::Screen, 0, 0};
        list.AddRect({0, 0}, {200, 200}, kRed, key);
        list.AddRect({100, 0}, {100, 200}, halfGreen, key);
        list.AddRect({100, 100}, {100, 100}, kBlue, key);
        list.AddRect({150, 150}, {50, 50}, halfGreen, key);
    });
    Capture();
    const RenderDevice::FrameStats& stats = device->lastStats();
    EXPECT_TRUE(stats.cleared);
    EXPECT_EQ(stats.opaqueTriangles, 4u);
    EXPECT_EQ(stats.blendedTriangles, 4u);
    EXPECT_EQ(stats.drawCalls, 4u);
    EXPECT_TRUE(ColorNear(frame->GetPixel(50, 50), kRed));
    EXPECT_TRUE(ColorNear(frame->GetPixel(150, 50), {0.5f, 0.5f, 0, 1}));
    EXPECT_TRUE(ColorNear(frame->GetPixel(120, 120), kBlue));
    EXPECT_TRUE(ColorNear(frame->GetPixel(175, 175), {0, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(ColorNear(frame->GetPixel(50, 300), kBackground));
    rs->RemoveDrawSource(id);

    id = rs->AddDrawSource([&](DrawList& list, const RenderView&) {
        list.AddRect({0, 0}, {200, 400}, kGreen, {DrawBand::World, -300, 0});
        list.MarkCoversTarget();
        list.AddRect({0, 0}, {50, 50}, halfGreen, {DrawBand::Screen, 0, 0});
    });
    Capture();
    EXPECT_FALSE(device->lastStats().cleared);
    EXPECT_EQ(device->lastStats().opaqueTriangles, 2u);
    EXPECT_EQ(device->lastStats().blendedTriangles, 2u);
    EXPECT_TRUE(ColorNear(frame->GetPixel(100, 300), kGreen));
    rs->RemoveDrawSource(id);
}

// Triangles wholly off the target and triangles with no area are not handed on; one whose
// corners all lie off the target but which covers it still is, whole.
TEST_F(RenderFixture, OnlyTrianglesThatCanShowAreHandedOn) {
    int id = rs->AddDrawSource([&](DrawList& list, const RenderView&) {
        list.Begin(nullptr, {DrawBand::Screen, 0, 0});
        auto triangle = [&](Vec2 a, Vec2 b, Vec2 c) {
            const uint32_t i = list.AddVertex({a, kRed, {}});
            list.AddVertex({b, kRed, {}});
            list.AddVertex({c, kRed, {}});
            list.AddTriangle(i, i + 1, i + 2);
        };
        triangle({-300, -10}, {-10, -10}, {-100, 500});  // left of the target
        triangle({0, 500}, {200, 401}, {100, 900});  // below it
        triangle({10, 10}, {190, 10}, {100, 10});  // flat
        triangle({-500, -500}, {1500, -500}, {-500, 1500});  // over all of it
    });
    Capture();
    EXPECT_EQ(rs->device()->lastStats().opaqueTriangles, 1u);
    for (const auto& [x, y] : {std::pair{0, 0}, {199, 0}, {0, 399}, {199, 399}, {100, 200}})
        EXPECT_TRUE(ColorNear(frame->GetPixel(x, y), kRed)) << x << ", " << y;
    rs->RemoveDrawSource(id);
}

}  // namespace

namespace {

// A picture with transparent margins and a hole is drawn cut to where it shows: fewer pixels
// filled, the same frame as the whole quad, whichever corner the quad starts from and whichever
// way its coordinates run. A quad not square on the screen is drawn whole.
TEST_F(RenderFixture, TrimmedQuadsDrawTheSamePictureAsTheWholeQuad) {
    auto tex = Texture::Create(64, 64, Color::Clear());
    for (int y = 10; y < 54; ++y)
        for (int x = 0; x < 64; ++x) {
            const int reach = y < 32 ? y - 10 : 53 - y;  // a diamond, widest in the middle
            if (std::abs(x - 32) <= reach && !(y > 28 && y < 36 && std::abs(x - 32) < 4))
                tex->SetPixel(x, y,
                              {1, 0.5f * static_cast<float>(x) / 64, 0, 0.5f + 0.5f * static_cast<float>(y) / 64});
        }
    const Color tint{1, 1, 1, 0.9f};
    struct Case {
        const char* name;
        float u0, v0, u1, v1;
        bool startOnSide;  // corners from the bottom-left, up the left side first
    };
    const Case cases[] = {{"plain", 0, 0, 1, 1, false},
                          {"flipped both ways", 1, 1, 0, 0, false},
                          {"from a side", 0, 0, 1, 1, true},
                          {"part of the picture", 0.25f, 0.1f, 0.9f, 0.8f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draw = [&](bool trimmed) {
            int id = rs->AddDrawSource([&](DrawList& list, const RenderView&) {
                list.Begin(tex, {DrawBand::Screen, 0, 0});
                // A quad of 170 x 333 pixels at a fraction of a pixel: texels do not fall on pixels.
                const RenderVertex tl{{12.5f, 30.25f}, tint, {c.u0, c.v0}}, tr{{182.5f, 30.25f}, tint, {c.u1, c.v0}},
                    br{{182.5f, 363.25f}, tint, {c.u1, c.v1}}, bl{{12.5f, 363.25f}, tint, {c.u0, c.v1}};
                if (!trimmed) list.AddQuad(tl, tr, br, bl);
                else if (c.startOnSide) AddTrimmedQuad(list, *tex, bl, tl, tr, br);
                else AddTrimmedQuad(list, *tex, tl, tr, br, bl);
            });
            Capture();
            rs->RemoveDrawSource(id);
            return std::pair{frame, rs->lastFrame().triangleCount()};
        };
        auto [whole, wholeTriangles] = draw(false);
        auto [cut, cutTriangles] = draw(true);
        ASSERT_TRUE(whole && cut);
        EXPECT_GT(cutTriangles, wholeTriangles);  // in bands
        int differing = 0;
        float worst = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color a = whole->GetPixel(x, y), b = cut->GetPixel(x, y);
                const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                worst = std::max(worst, d);
                differing += d > 0;
            }
        EXPECT_LE(worst, 2.5f / 255) << differing << " pixels differ";
    }
    // Rotated a little: drawn whole.
    DrawList list;
    list.Begin(tex, {DrawBand::Screen, 0, 0});
    AddTrimmedQuad(list, *tex, {{10, 10}, tint, {0, 0}}, {{100, 12}, tint, {1, 0}}, {{98, 100}, tint, {1, 1}},
                   {{8, 98}, tint, {0, 1}});
    EXPECT_EQ(list.triangleCount(), 2u);
}

}  // namespace

// A graphic that covers the screen: stretched over the whole screen, bars included, and at full
// opacity nothing under it is built or drawn (the world, lower canvases, graphics before it).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "ui_test_scene.h"

using namespace engine;

namespace {

constexpr Color kWorld{1, 1, 0, 1}, kBelow{1, 0, 0, 1}, kBefore{0, 1, 0, 1}, kCover{0, 0, 1, 1}, kAbove{1, 0.5f, 0, 1};

// Landscape, so the portrait canvas leaves bars on both sides.
class ScreenCoverTest : public ui_testing::UiTest {
protected:
    void SetUp() override {
        SetScreen(800, 600);
        SceneObject* ground = scene.CreateObject("Ground");
        ground->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Quad(100, 100));
        auto material = std::make_shared<Material>();
        material->color = kWorld;
        ground->AddComponent<MeshRenderer>()->SetSharedMaterial(material);

        MakeCanvas();
        AddWidget("Below", {0, 0, 1248, 2688})->GetComponent<Image>()->color = kBelow;
        MakeCanvas()->sortingOrder = 10;  // the widgets below go on this one
        AddWidget("Before", {100, 100, 300, 300})->GetComponent<Image>()->color = kBefore;
        cover = AddWidget("Cover", {0, 0, 1248, 2688})->GetComponent<Image>();
        cover->color = kCover;
        cover->coversScreen = true;
        AddWidget("Above", {500, 1200, 248, 248})->GetComponent<Image>()->color = kAbove;
    }

    // Colour of each item of the frame built now, in drawing order.
    std::vector<Color> Items() {
        Frame();
        RenderSystem& rs = RenderSystem::Of(scene);
        rs.BuildFrame(list, rs.CurrentView());
        std::vector<Color> out;
        for (const DrawItem& item : list.items()) out.push_back(list.vertices()[item.firstVertex].color);
        return out;
    }

    Image* cover = nullptr;
    DrawList list;
};

struct CoverCase {
    const char* name;
    bool shown;
    float alpha;
    std::vector<Color> items;  // colours in drawing order (the cover's alpha aside)
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class ScreenCoverCases : public ScreenCoverTest, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(ScreenCoverCases, WhatIsBuiltUnderTheCover) {
    const CoverCase& c = GetParam();
    cover->gameObject()->SetActive(c.shown);
    cover->color.a = c.alpha;
    std::vector<Color> got = Items();
    for (Color& g : got) g.a = 1;
    EXPECT_EQ(got, c.items);
    if (!c.shown) return;
    // The cover spans the whole screen, not only the canvas between the bars.
    for (const DrawItem& item : list.items()) {
        if (list.vertices()[item.firstVertex].color.b < 1) continue;  // only the cover has blue
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (uint32_t k = 0; k < item.vertexCount; ++k) {
            const Vec2 p = list.vertices()[item.firstVertex + k].position;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        EXPECT_EQ(lo, (Vec2{0, 0}));
        EXPECT_EQ(hi, (Vec2{800, 600}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenCoverCases,
                         ::testing::Values(CoverCase{"Opaque", true, 1, {kCover, kAbove}},
                                           CoverCase{
                                               "Translucent", true, 0.5f, {kWorld, kBelow, kBefore, kCover, kAbove}},
                                           CoverCase{"Hidden", false, 1, {kWorld, kBelow, kBefore, kAbove}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shown and hidden again in the same scene: the world comes back the next frame.
TEST_F(ScreenCoverTest, TheWorldComesBackOnceTheCoverGoes) {
    EXPECT_EQ(Items(), (std::vector<Color>{kCover, kAbove}));
    cover->gameObject()->SetActive(false);
    EXPECT_EQ(Items(), (std::vector<Color>{kWorld, kBelow, kBefore, kAbove}));
    cover->gameObject()->SetActive(true);
    EXPECT_EQ(Items(), (std::vector<Color>{kCover, kAbove}));
}

// Drawn: the bars beside the canvas show the cover, not the world under it.
TEST_F(ScreenCoverTest, TheBarsShowTheCover) {
    Frame();
    std::string error;
    auto frame = RenderSystem::Of(scene).CaptureFrame(&error);
    ASSERT_TRUE(frame) << error;
    for (int x : {2, 400, 797}) {
        const Color got = frame->GetPixel(x, 20);
        EXPECT_NEAR(got.r, kCover.r, 0.02f) << x;
        EXPECT_NEAR(got.g, kCover.g, 0.02f) << x;
        EXPECT_NEAR(got.b, kCover.b, 0.02f) << x;
    }
}

}  // namespace
